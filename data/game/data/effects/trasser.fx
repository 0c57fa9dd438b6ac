// The car's laser sight: a beam of the texture as it is, added onto what lies behind in
// proportion to its alpha, hidden behind what stands in front but kept out of the depth buffer.
texture tex0;

technique Beam
{
    pass Blended
    {
        Lighting = false;
        CullMode = None;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Texture;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Texture;
        ColorOp[1] = Disable;
        AddressU[0] = Clamp;
        AddressV[0] = Clamp;
    }
}
