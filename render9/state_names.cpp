// Names of state and primitive values, for the recording device's call lines.
#include "render9/device_internal.h"
#include "platform/safeguards.h"

namespace r9 {

// Turns a render state number into its Direct3D 9 name without the D3DRS_ prefix, by a plain
// switch on the number, so that 7 gives "ZENABLE". The names are string literals: they last for
// the whole run and must not be freed. Each of the tables here numbers its own kind of state, so a
// number means nothing without its kind: 7 is "ZENABLE" here, "BUMPENVMAT00" as a stage state and
// "MIPFILTER" as a sampler state.
const char* RenderStateName(DWORD value) {
  switch (value) {
    case 7: return "ZENABLE";
    case 8: return "FILLMODE";
    case 9: return "SHADEMODE";
    case 14: return "ZWRITEENABLE";
    case 15: return "ALPHATESTENABLE";
    case 16: return "LASTPIXEL";
    case 19: return "SRCBLEND";
    case 20: return "DESTBLEND";
    case 22: return "CULLMODE";
    case 23: return "ZFUNC";
    case 24: return "ALPHAREF";
    case 25: return "ALPHAFUNC";
    case 26: return "DITHERENABLE";
    case 27: return "ALPHABLENDENABLE";
    case 28: return "FOGENABLE";
    case 29: return "SPECULARENABLE";
    case 34: return "FOGCOLOR";
    case 35: return "FOGTABLEMODE";
    case 36: return "FOGSTART";
    case 37: return "FOGEND";
    case 38: return "FOGDENSITY";
    case 48: return "RANGEFOGENABLE";
    case 52: return "STENCILENABLE";
    case 53: return "STENCILFAIL";
    case 54: return "STENCILZFAIL";
    case 55: return "STENCILPASS";
    case 56: return "STENCILFUNC";
    case 57: return "STENCILREF";
    case 58: return "STENCILMASK";
    case 59: return "STENCILWRITEMASK";
    case 60: return "TEXTUREFACTOR";
    // The wrap states stand in two separate runs. Here the number is 128 plus the index, for
    // indices 0 to 7, so WRAP5 is 133.
    case 128: return "WRAP0";
    case 129: return "WRAP1";
    case 130: return "WRAP2";
    case 131: return "WRAP3";
    case 132: return "WRAP4";
    case 133: return "WRAP5";
    case 134: return "WRAP6";
    case 135: return "WRAP7";
    case 136: return "CLIPPING";
    case 137: return "LIGHTING";
    case 139: return "AMBIENT";
    case 140: return "FOGVERTEXMODE";
    case 141: return "COLORVERTEX";
    case 142: return "LOCALVIEWER";
    case 143: return "NORMALIZENORMALS";
    case 145: return "DIFFUSEMATERIALSOURCE";
    case 146: return "SPECULARMATERIALSOURCE";
    case 147: return "AMBIENTMATERIALSOURCE";
    case 148: return "EMISSIVEMATERIALSOURCE";
    case 151: return "VERTEXBLEND";
    case 152: return "CLIPPLANEENABLE";
    case 154: return "POINTSIZE";
    case 155: return "POINTSIZE_MIN";
    case 156: return "POINTSPRITEENABLE";
    case 157: return "POINTSCALEENABLE";
    case 158: return "POINTSCALE_A";
    case 159: return "POINTSCALE_B";
    case 160: return "POINTSCALE_C";
    case 161: return "MULTISAMPLEANTIALIAS";
    case 162: return "MULTISAMPLEMASK";
    case 163: return "PATCHEDGESTYLE";
    case 165: return "DEBUGMONITORTOKEN";
    case 166: return "POINTSIZE_MAX";
    case 167: return "INDEXEDVERTEXBLENDENABLE";
    case 168: return "COLORWRITEENABLE";
    case 170: return "TWEENFACTOR";
    case 171: return "BLENDOP";
    case 172: return "POSITIONDEGREE";
    case 173: return "NORMALDEGREE";
    case 174: return "SCISSORTESTENABLE";
    case 175: return "SLOPESCALEDEPTHBIAS";
    case 176: return "ANTIALIASEDLINEENABLE";
    case 178: return "MINTESSELLATIONLEVEL";
    case 179: return "MAXTESSELLATIONLEVEL";
    case 180: return "ADAPTIVETESS_X";
    case 181: return "ADAPTIVETESS_Y";
    case 182: return "ADAPTIVETESS_Z";
    case 183: return "ADAPTIVETESS_W";
    case 184: return "ENABLEADAPTIVETESSELLATION";
    case 185: return "TWOSIDEDSTENCILMODE";
    case 186: return "CCW_STENCILFAIL";
    case 187: return "CCW_STENCILZFAIL";
    case 188: return "CCW_STENCILPASS";
    case 189: return "CCW_STENCILFUNC";
    case 190: return "COLORWRITEENABLE1";
    case 191: return "COLORWRITEENABLE2";
    case 192: return "COLORWRITEENABLE3";
    case 193: return "BLENDFACTOR";
    case 194: return "SRGBWRITEENABLE";
    case 195: return "DEPTHBIAS";
    // The second run of wrap states has another base: for indices 8 to 15 the number is 190 plus
    // the index, so WRAP8 is 198 and WRAP15 is 205.
    case 198: return "WRAP8";
    case 199: return "WRAP9";
    case 200: return "WRAP10";
    case 201: return "WRAP11";
    case 202: return "WRAP12";
    case 203: return "WRAP13";
    case 204: return "WRAP14";
    case 205: return "WRAP15";
    case 206: return "SEPARATEALPHABLENDENABLE";
    case 207: return "SRCBLENDALPHA";
    case 208: return "DESTBLENDALPHA";
    case 209: return "BLENDOPALPHA";
    // The numbering has gaps, such as 10 to 13. A number without a case gives null, not a
    // placeholder text, so a caller must test the result before printing it as a string.
    default: return nullptr;
  }
}

// Names a texture stage state, without the D3DTSS_ prefix. The stage itself is not part of the
// number, so the same name serves every stage. Numbers in the gaps, such as 12 to 21 and 25, give
// null.
const char* StageStateName(DWORD value) {
  switch (value) {
    case 1: return "COLOROP";
    case 2: return "COLORARG1";
    case 3: return "COLORARG2";
    case 4: return "ALPHAOP";
    case 5: return "ALPHAARG1";
    case 6: return "ALPHAARG2";
    case 7: return "BUMPENVMAT00";
    case 8: return "BUMPENVMAT01";
    case 9: return "BUMPENVMAT10";
    case 10: return "BUMPENVMAT11";
    case 11: return "TEXCOORDINDEX";
    case 22: return "BUMPENVLSCALE";
    case 23: return "BUMPENVLOFFSET";
    case 24: return "TEXTURETRANSFORMFLAGS";
    case 26: return "COLORARG0";
    case 27: return "ALPHAARG0";
    case 28: return "RESULTARG";
    case 32: return "CONSTANT";
    default: return nullptr;
  }
}

// Names a sampler state, without the D3DSAMP_ prefix. The cases run from 1 to 13 with no gap; 0
// and anything above 13 give null.
const char* SamplerStateName(DWORD value) {
  switch (value) {
    case 1: return "ADDRESSU";
    case 2: return "ADDRESSV";
    case 3: return "ADDRESSW";
    case 4: return "BORDERCOLOR";
    case 5: return "MAGFILTER";
    case 6: return "MINFILTER";
    case 7: return "MIPFILTER";
    case 8: return "MIPMAPLODBIAS";
    case 9: return "MAXMIPLEVEL";
    case 10: return "MAXANISOTROPY";
    case 11: return "SRGBTEXTURE";
    case 12: return "ELEMENTINDEX";
    case 13: return "DMAPOFFSET";
    default: return nullptr;
  }
}

// Names a transform, without the D3DTS_ prefix. A texture transform is 16 plus its stage, so stage
// 3 is 19. World matrices start at 256, and just the first has a name: 257, the second matrix for
// vertex blending, gives null.
const char* TransformName(DWORD value) {
  switch (value) {
    case 2: return "VIEW";
    case 3: return "PROJECTION";
    case 16: return "TEXTURE0";
    case 17: return "TEXTURE1";
    case 18: return "TEXTURE2";
    case 19: return "TEXTURE3";
    case 20: return "TEXTURE4";
    case 21: return "TEXTURE5";
    case 22: return "TEXTURE6";
    case 23: return "TEXTURE7";
    case 256: return "WORLD";
    default: return nullptr;
  }
}

// Names a primitive type, without the D3DPT_ prefix. Unlike the functions above it does not return
// null, so its result can go straight into a line of text.
const char* PrimitiveName(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return "POINTLIST";
    case D3DPT_LINELIST: return "LINELIST";
    case D3DPT_LINESTRIP: return "LINESTRIP";
    case D3DPT_TRIANGLELIST: return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP: return "TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN: return "TRIANGLEFAN";
    // Reached when a caller casts some other number to the enum, which the type itself does not
    // prevent.
    default: return "?";
  }
}

}  // namespace r9
