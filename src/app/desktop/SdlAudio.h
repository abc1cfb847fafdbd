#pragma once
// The engine's audio on an SDL sound device. Opening fails cleanly where there is no
// device; the caller then keeps the engine's silent output.
#include <memory>
#include <string>

namespace qb {
class AudioOutput;
}

namespace qb::desktop {

/// Opens the default device (48 kHz stereo float). Returns nullptr with `error` set if none opens.
std::unique_ptr<AudioOutput> OpenSdlAudio(std::string& error);

} // namespace qb::desktop
