#pragma once
// Turns clip descriptions (see ClipDescription.h) into PCM. The same description and name
// always give the same samples: noise comes from a generator seeded by the clip's name
// (or its "seed" field), one stream per layer.
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipDescription.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tf {

struct AudioClipResult {
    std::optional<AudioClip> clip;
    /// "clip 'explosion': layer 2: unknown wave 'sqare' (...)" when there is no clip.
    std::string error;
    explicit operator bool() const { return clip.has_value(); }
};

AudioClipResult synthesizeClip(const nlohmann::json& description, std::string_view name);

/// Renders an already checked description.
AudioClip renderClip(const ClipDescription& description, std::string_view name);

} // namespace tf
