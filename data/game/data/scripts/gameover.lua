-- The sample end screen's script (gameover1024.int, shown by "main" when the game is won or
-- lost): its button "scores" tells "main" "end_closed", which goes on to the score table.

local screen = nil

local function HandleCommand(command, first)
    if command == "add_object" then
        -- The screen belongs to "main", which created it; the reference its activation lent
        -- this script goes back at once. The panel lies under the button: locked, it never
        -- takes the mouse from it.
        screen = StringToPointer(first)
        Release(screen)
        LockButton(screen, "panel")
    elseif command == "delete_object" then
        screen = nil
    elseif screen ~= nil and command == "button" and first == "scores" then
        SendCommandByName("main", "end_closed", "")
    end
end

while true do
    while SetNextCommand(globalObject) do
        HandleCommand(GetCurrentCommand(globalObject), GetCurrentParams(globalObject))
    end
    Update()
end
