-- The sample main menu's script: it hears its screen's buttons ("button" with the name), pressed
-- with the mouse or, on the highlighted button, with Enter or Space (the arrows move the
-- highlight); the buttons count only while the menu is shown. "play" closes the menu (main stops
-- drawing it and goes on: a new game on the title, back to the shop, or the paused mission),
-- "keys" opens the key screen in its place, "quit" ends the game.

local screen = nil
local shown = false

local function Press(name)
    if name == "play" or name == "keys" then
        DeactivateInterface(screen)
        shown = false
        SendCommandByName("main", name == "play" and "menu_closed" or "show_keys", "")
    elseif name == "quit" then
        KillAllTasks()
    end
end

local function HandleCommand(command, first, second)
    if command == "add_object" then
        -- The screen belongs to "main", which created it; the reference its activation lent
        -- this script goes back at once.
        screen = StringToPointer(first)
        Release(screen)
        shown = true
        -- The panel lies under the buttons and comes first in the layout: locked, it is drawn
        -- but never hovered, so the buttons take the mouse.
        LockButton(screen, "panel")
    elseif command == "delete_object" then
        -- "main" took the menu away (Escape): its buttons count no more.
        shown = false
    elseif shown and command == "button" then
        Press(first)
    end
end

while true do
    while SetNextCommand(globalObject) do
        HandleCommand(GetCurrentCommand(globalObject), GetCurrentParams(globalObject))
    end
    Update()
end
