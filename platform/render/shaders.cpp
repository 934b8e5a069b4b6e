/*
 * Holds the GLSL text of five programs and adapts it to the context at hand. The sources are
 * written for desktop GL, and ForContext swaps their first line when the context is OpenGL ES.
 * Vertex and fragment sources pair up by the names and types of their out and in variables, and
 * attributes sit at fixed locations that the vertex buffers have to match. Lit meshes also depend
 * on the shadow pair, whose depth they compare against.
 */
#include "platform/render/shaders.h"

#include <cstring>

#include "platform/render/gl.h"

namespace haul::render::shaders {

// What these shaders use reads the same in GLSL ES 3.00 once its version line and the default precisions
// (none for shadow samplers) are given in place of "#version 330 core".
std::string ForContext(const char* source) {
    // Must equal the first line of the sources below, newline included. They open with #version
    // directly after the raw string's bracket, because a leading line break would defeat the
    // comparison and GLSL ES 3.00 wants its version line first.
    static constexpr char kDesktop[] = "#version 330 core\n";
    static constexpr char kEs[] =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n"
        "precision highp sampler2DShadow;\n";
    // sizeof counts the closing zero, so 19 bytes give the 18 characters to compare. On desktop
    // GL, or when the source starts differently, the text is returned unchanged.
    if (!GlIsEs() || std::strncmp(source, kDesktop, sizeof kDesktop - 1) != 0) return source;
    return kEs + std::string(source + sizeof kDesktop - 1);
}

// A mat4 attribute would take four locations anyway; here its columns arrive as iModel0 to iModel3
// at 3 to 6. Cofactor example: with x scaled by 2, the normal (1, 1, 0) becomes (1, 2, 0) before
// normalizing, still at right angles to the surface direction (1, -1, 0), which became (2, -1, 0).
// Only the shadow lookup is pushed out along the normal by uNormalOffset, which keeps a surface
// from shading itself; gl_Position uses the unshifted point.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPosition;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix turns normals correctly under non-uniform scale, without an inverse.
    mat3 m = mat3(model);
    vec3 n = cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z;
    n = normalize(n);
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv;
    vColor = iColor;
    vLightPosition = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Colour is built in order: tint, texture, paint, alpha test, light, fog, premultiply. Paint
// channels are laid on in turn, so a later one covers an earlier one. Shadow returns 1 for lit,
// also outside the map; its bias grows from 0.0006 facing the light to 0.0021 at a grazing angle.
// A full shadow at strength 0.6 leaves 0.4 of the direct light. Back faces flip their normal so
// both sides are lit. Fog eases out: halfway through its range, f = 0.5 gives 0.75. Premultiplying
// comes last so that fog is scaled by alpha too.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPosition;
uniform sampler2D uMainTexture;
uniform bool uHasTexture;
uniform sampler2D uPaintMask;
uniform bool uHasPaint;
uniform vec4 uPaintColors[4];
uniform sampler2DShadow uShadowMap;
uniform int uShadowMode;  // 0 none, 1 hard, 2 soft
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform bool uReceiveShadows;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform bool uUnlit;
uniform float uCutoff;  // < 0: no alpha test
uniform bool uPremultiply;
out vec4 oColor;

float Shadow(float ndl) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0006 + 0.0015 * (1.0 - ndl);
    if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
    // Four filtered taps (each a 2 x 2 comparison) cover a 4 x 4 texel footprint.
    vec2 o = vec2(uShadowTexel * 0.75);
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z - bias)) +
                texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z - bias)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z - bias)) +
                texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z - bias));
    return sum * 0.25;
}

void main() {
    vec4 albedo = vColor;
    // Textures are stored top row first; uv (0, 0) is the image's bottom-left corner.
    if (uHasTexture) albedo *= texture(uMainTexture, vec2(vUv.x, 1.0 - vUv.y));
    if (uHasPaint) {
        vec4 mask = texture(uPaintMask, vec2(vUv.x, 1.0 - vUv.y));
        for (int c = 0; c < 4; ++c) albedo.rgb = mix(albedo.rgb, uPaintColors[c].rgb, mask[c] * uPaintColors[c].a);
    }
    if (uCutoff >= 0.0 && albedo.a < uCutoff) discard;
    vec3 color = albedo.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uLightDirection;
        float ndl = max(dot(n, l), 0.0);
        float shadow = 1.0;
        if (uShadowMode > 0 && uReceiveShadows && ndl > 0.0) shadow = Shadow(ndl);
        float direct = ndl * (1.0 - uShadowStrength * (1.0 - shadow));
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPosition - vWorld);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), 24.0) * 0.12 * direct;
        // A soft rim from the sky keeps the silhouettes of characters readable against the ground.
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12 * max(n.y + 0.3, 0.0);
        color = albedo.rgb * (ambient + uLightColor * direct * 0.58) + uLightColor * specular + uAmbientSky * rim;
    }
    if (uFog) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * (2.0 - f));
    }
    oColor = vec4(color, albedo.a);
    if (uPremultiply) oColor.rgb *= albedo.a;
}
)";

// Takes the position and model columns at the same locations as kLitVertex, so both can read the
// same buffers. uLightViewProjection has to be the matrix the lit pass uses, or its lookups land
// elsewhere in the map. The normal offset is left out here, since it belongs to the lookup alone.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The empty main is enough, as depth is written without a colour output. There is no alpha test,
// so texels that kLitFragment cuts out still cast a shadow.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Spreads the quad along the camera's right and up vectors, so it faces the viewer without a
// rotation per particle. iPositionSize.w scales the corner: at size 2, a corner x of 0.5 lies 1
// unit to the right for a unit-length uCameraRight.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Corners are expected at plus and minus 0.5, which makes r = 1 at the middle of each side and
// about 1.41 in the quad's corners, where the pixel is discarded. Alpha is full up to r = 0.55 and
// fades to 0 at 1, while brightness falls from 1.08 in the centre to 0.83 at the rim. Fog uses the
// same curve as kLitFragment, so particles blend into the distance like the meshes around them.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = 1.0 - smoothstep(0.55, 1.0, r);
    if (a <= 0.0) discard;
    vec3 color = vColor.rgb * (1.08 - 0.25 * r);
    if (uFog) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * (2.0 - f));
    }
    oColor = vec4(color, vColor.a * a);
}
)";

// Positions are already in world space, so there is no model matrix. The uv goes through as given,
// without the vertical flip that kLitFragment applies.
const char* const kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec4 uOutlineColor;
uniform float uOutline;
out vec4 oColor;
void main() {
    float d = texture(uAtlas, vUv).a;
    float w = max(fwidth(d) * 0.75, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = uOutline > 0.0 ? smoothstep(0.5 - uOutline - w, 0.5 - uOutline + w, d) : 0.0;
    float a = fill * vColor.a + (1.0 - fill) * edge * uOutlineColor.a;
    if (a <= 0.003) discard;
    vec3 rgb = mix(uOutlineColor.rgb, vColor.rgb, fill * vColor.a / max(a, 1e-4));
    oColor = vec4(rgb, a);
}
)";

// Maps pixels to clip space: x = 200 on a screen 800 wide gives -0.5. aMode is a float attribute,
// so 0.5 is added before truncating to survive rounding. vMode is flat and comes from one vertex
// of each triangle, so all three should carry the same mode.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom-left
layout(location = 1) in vec2 aLocal;     // element units from the rectangle's centre
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;     // half width, half height, corner radius, softness
layout(location = 5) in float aMode;     // 0 plain, 1 textured, 2 text
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out int vMode;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are cut by their distance to a rounded rectangle. With half size (50, 20) and radius 10,
// the centre gives -20, the point (50, 0) gives 0, and the corner (50, 20) gives about 4.14,
// outside. The radius is capped at the shorter half side. Softness 8 fades from -4 to +4 around
// the edge, so the quad must reach beyond the rectangle for the outer half to show; without
// softness the fade is about one pixel wide.
const char* const kOverlayFragment = R"(#version 330 core
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in int vMode;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    if (vMode == 2) {
        // The glyph's distances at full detail: the mipmaps' averages thin small text's strokes below the
        // outline until they drop out.
        float d = textureLod(uTexture, vUv, 0.0).a;
        float w = max(fwidth(d) * 0.75, 0.004);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        if (a <= 0.003) discard;
        oColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec2 halfSize = vShape.xy;
    float r = min(vShape.z, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - (halfSize - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;  // < 0 inside
    float pixel = max(length(fwidth(vLocal)) * 0.7071, 1e-4);
    float a;
    if (vShape.w > 0.0)
        a = 1.0 - smoothstep(-vShape.w * 0.5, vShape.w * 0.5, dist);
    else
        a = clamp(0.5 - dist / pixel, 0.0, 1.0);
    vec4 color = vColor;
    if (vMode == 1) color *= texture(uTexture, vUv);
    color.a *= a;
    if (color.a <= 0.002) discard;
    oColor = color;
}
)";

}  // namespace haul::render::shaders
