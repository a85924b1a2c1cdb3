#include "platform/render/RenderShaders.h"

namespace tf::shaders {

// Lighting happens in linear space; colours arrive linear and leave gamma encoded.

const char* const meshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    vec3 offset = normalize(vNormal) * uShadowNormalOffset;
    vLight = uLightViewProj * vec4(world.xyz + offset, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* const meshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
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
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uShadowTaps;     // 1, 4 or 9 looks (0 without shadows)
uniform int uShadowFirstTap; // where they start in kShadowTaps
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

// Offsets in texels: one look; four round the centre; nine on a grid.
const vec2 kShadowTaps[14] = vec2[14](vec2(0.0, 0.0),
    vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5),
    vec2(-1.0, -1.0), vec2(0.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 0.0), vec2(0.0, 0.0),
    vec2(1.0, 0.0), vec2(-1.0, 1.0), vec2(0.0, 1.0), vec2(1.0, 1.0));

float sunVisibility(vec3 n) {
    if (uShadows == 0 || uShadowTaps == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0002 + 0.0004 * (1.0 - clamp(dot(n, uToSun), 0.0, 1.0));
    // A loop of as many looks as the quality level asks for (its count is the same for every
    // pixel, which software rasterizers run in lockstep); each look compares 2 x 2 texels
    // already, through the map's linear filtering.
    float lit = 0.0;
    for (int i = 0; i < uShadowTaps; ++i)
        lit += texture(uShadowMap, vec3(p.xy + kShadowTaps[uShadowFirstTap + i] * uShadowTexel, p.z - bias));
    return lit / float(uShadowTaps);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color;
    if (uUnlit != 0) {
        color = uAlbedo;
    } else {
        float diffuse = max(dot(n, uToSun), 0.0);
        float sun = diffuse > 0.0 ? sunVisibility(n) : 0.0;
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
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

const char* const shadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

const char* const shadowFragment = R"(#version 330 core
void main() {}
)";

const char* const skyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const skyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.55)) : mix(uHorizon, uBottom, pow(-h, 0.4));
    float sun = max(dot(dir, uToSun), 0.0);
    color += uSunColor * (pow(sun, 400.0) * 1.5 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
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

const char* const particleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    if (r > 1.0) discard;
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    vec3 color = vColor.rgb;
    if (uFog != 0) {
        float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), alpha);
}
)";

} // namespace tf::shaders
