/*
 * Holds the GLSL sources for lit meshes, the shadow map's depth, the sky and particles, each as a
 * vertex and fragment pair. The mesh pair takes SHADOW_TAPS from the defines put in at build time,
 * and both stages need the same value, since vLight exists on each side only when it is above 0.
 * The mesh and shadow stages read the model matrix from attributes 2 to 5, as GpuMeshes lays them
 * out. The fragment stages that write colour share toScreen(), pasted in by joining string
 * literals, and call it last, after all mixing in linear space.
 */
#include "platform/render/RenderShaders.h"

namespace tf::shaders {

// Lighting happens in linear space; colours arrive linear and leave gamma encoded.

// The gamma encoding (c to the power 1/2.2) from square roots, which a software rasterizer
// takes in one instruction where a power costs a logarithm and an exponential: within one
// step in 255 of the exact curve over 0..1.
#define TF_TO_SCREEN                                                                              \
    "vec3 toScreen(vec3 c) {\n"                                                                   \
    "    c = clamp(c, 0.0, 1.0);\n"                                                               \
    "    vec3 r = sqrt(c);\n"                                                                     \
    "    return -0.05116 * c + 0.95503 * r + 0.09551 * sqrt(r);\n"                                \
    "}\n"

// Built once per count of shadow looks: SHADOW_TAPS is 0 (no shadows), 1, 4 or 9, so that
// each variant runs only the looks it makes, unrolled.
const char* const meshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
#if SHADOW_TAPS > 0
uniform mat4 uLightMap; // world to shadow map texture coordinates and depth, 0..1
uniform float uShadowNormalOffset;
uniform vec3 uToSun;
out vec3 vLight;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The normal matrix (the inverse transpose) up to a positive factor, which normalising
    // takes out: three cross products instead of an inverse per vertex.
    mat3 m = mat3(aModel);
    vec3 c0 = cross(m[1], m[2]);
    mat3 cofactors = mat3(c0, cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactors * aNormal * (dot(m[0], c0) < 0.0 ? -1.0 : 1.0);
#if SHADOW_TAPS > 0
    // Looking the shadow up a little off the surface, and a little nearer the sun where the
    // light grazes it, keeps it from shadowing itself. The light's box is orthographic: no
    // division by w.
    vec3 n = normalize(vNormal);
    vLight = (uLightMap * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
    vLight.z -= 0.0002 + 0.0004 * (1.0 - abs(dot(n, uToSun)));
#endif
    gl_Position = uViewProj * world;
}
)";

// Lights a pixel with ambient, sun and highlight, then adds the emissive colour and the fog, which
// unlit materials get too. The normal is turned towards the viewer on back faces, so the front
// face set by GpuMeshes::draw must match the mesh's mirroring. Surfaces facing away from the sun
// skip the shadow looks and the highlight. Visibility is the mean of the looks: three lit out of
// four give 0.75. Fog follows a smooth curve: with a range of 40 to 180, a distance of 75 gives f
// = 0.25 and about 0.16 fog.
const char* const meshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uAlbedo;
uniform vec3 uEmissive;
uniform float uSpecular;
uniform float uShininess;
uniform int uUnlit;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
)" TF_TO_SCREEN R"(
#if SHADOW_TAPS > 0
in vec3 vLight;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

// Offsets in texels: one look; four round the centre; nine on a grid. Each look compares
// 2 x 2 texels already, through the map's linear filtering.
#if SHADOW_TAPS == 1
const vec2 kShadowTaps[1] = vec2[1](vec2(0.0, 0.0));
#elif SHADOW_TAPS == 4
const vec2 kShadowTaps[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
#else
const vec2 kShadowTaps[9] = vec2[9](vec2(-1.0, -1.0), vec2(0.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 0.0),
    vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(-1.0, 1.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
#endif

float sunVisibility() {
#ifdef GL_ES
    // No border to read as lit outside the map: said here.
    if (vLight.x <= 0.0 || vLight.y <= 0.0 || vLight.x >= 1.0 || vLight.y >= 1.0) return 1.0;
#endif
    float lit = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        lit += texture(uShadowMap, vec3(vLight.xy + kShadowTaps[i] * uShadowTexel, vLight.z));
    return lit * (1.0 / float(SHADOW_TAPS));
}
#else
float sunVisibility() { return 1.0; }
#endif

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color;
    if (uUnlit != 0) {
        color = uAlbedo;
    } else {
        float diffuse = max(dot(n, uToSun), 0.0);
        float sun = diffuse > 0.0 ? sunVisibility() : 0.0;
        vec3 toEye = normalize(uEye - vWorld);
        vec3 halfway = normalize(toEye + uToSun);
        float spec = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), uShininess) * uSpecular : 0.0;
        // Sky from above, a darker bounce from the ground below.
        vec3 ambient = mix(uGround, uAmbient, 0.5 + 0.5 * n.y);
        color = uAlbedo * (ambient + uSunColor * diffuse * sun) + uSunColor * spec * sun;
    }
    color += uEmissive;
    if (uFog != 0) {
        // Haze lies along the ground: it thickens with the distance across the land, not with
        // height, so a view from high up still shows the ground below it.
        float d = length((vWorld - uEye).xz);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    fragColor = vec4(toScreen(color), 1.0);
}
)";

// Positions go straight to the light's clip space. The attribute locations equal those of the mesh
// shader, so the same vertex arrays feed both; the normal at location 1 is simply not read.
const char* const shadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

// Empty on purpose: depth comes from the rasterized position without any output here, and the pass
// needs no colour.
const char* const shadowFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a
// triangle that holds the whole -1 to 1 square. With z equal to w the depth is exactly 1, so over
// a depth buffer cleared to 1 the depth test must accept equal values. Subtracting the near point
// from the far one cancels the camera's position and leaves a pure direction.
const char* const skyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDirection;
void main() {
    // One triangle covering the viewport, at the far plane so that it only fills what the
    // meshes drawn before it left empty.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The way through a pixel changes linearly across the screen: worked out at the corners.
    vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
    vDirection = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Exponents below 1 make the colour leave the horizon quickly: at h = 0.1 the sky is already about
// 28% of the way to uTop. Both pow calls get a base of 0 or more, as GLSL requires, and both sides
// meet at uHorizon when h is 0. The clamp of s to 0 matters because the even powers would
// otherwise paint a second sun opposite the first. Near the sun at s = 0.99, the disc's power has
// dropped to about 0.02 while the glow's is still about 0.89.
const char* const skyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
)" TF_TO_SCREEN R"(
void main() {
    vec3 dir = normalize(vDirection);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.55)) : mix(uHorizon, uBottom, pow(-h, 0.4));
    // The sun's disc (to the power 400) and its glow (12), by squaring.
    float s = max(dot(dir, uToSun), 0.0);
    float s4 = s * s;
    s4 *= s4;
    float s16 = s4 * s4;
    s16 *= s16;
    float s128 = s16 * s16;
    s128 *= s128;
    s128 *= s128;
    float s400 = s128 * s128 * s128 * s16;
    color += uSunColor * (s400 * 1.5 + s4 * s4 * s4 * 0.12);
    fragColor = vec4(toScreen(color), 1.0);
}
)";

const char* const particleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 p = uView * vec4(aCentreSize.xyz, 1.0);
    p.xy += aCorner * aCentreSize.w;
    vDistance = length(p.xyz);
    vUv = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uProj * p;
}
)";

// Cuts the square sprite to a disc and softens its rim: alpha is full up to r = 0.55, half at
// 0.775 and 0 at 1. The fog here is a straight ramp and changes the colour but not the alpha. The
// colour is not multiplied by alpha, so the blend function has to do that.
const char* const particleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
)" TF_TO_SCREEN R"(
void main() {
    float r = length(vUv);
    if (r > 1.0) discard;
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    vec3 color = vColor.rgb;
    if (uFog != 0) {
        float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(toScreen(color), alpha);
}
)";

} // namespace tf::shaders
