/*
 * Plays clips on SDL_mixer channels and hands out voice ids for them. StartVoice takes a clip's
 * samples from the conversion cache, wraps them in a chunk of their own and records id and chunk
 * in _mixChannels, whose index is the mixer channel number. The chunk points into the cached
 * samples without copying them, so they must outlive its playback. Later calls find the channel by
 * id through ChannelOf. No callback reports the end of a sound: finished channels are noticed and
 * freed when a later call looks at them.
 */
#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound device (") + SDL_GetError() + "): the game runs silent");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("No sound device (") + Mix_GetError() + "): the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may run at another rate or channel count than asked for, so the real values are
    // read back and clips are converted to those.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_S16SYS) {
        // Mixer chunks must match the device format; SDL_mixer converts for us only when loading.
        Log::Warning("The sound device refused 16-bit samples: the game runs silent");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    // The constructor is private, out of reach of std::make_shared.
    return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice(frequency, channels));
}

// The table's 16 entries must match the count Open gives Mix_AllocateChannels.
SdlAudioDevice::SdlAudioDevice(int frequency, int channels)
    : _frequency(frequency), _channels(channels), _mixChannels(16) {
    Log::Info("Sound: " + std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels");
}

SdlAudioDevice::~SdlAudioDevice() {
    // Playback stops and the chunks are freed before the mixer closes; _converted, which holds the
    // samples, is destroyed only after this body.
    Mix_HaltChannel(-1);
    for (int i = 0; i < static_cast<int>(_mixChannels.size()); ++i) {
        Release(i);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The returned reference stays good while other clips are added, since a std::map does not move
// its entries.
const SdlAudioDevice::Converted& SdlAudioDevice::Convert(const AudioClip& clip) {
    auto found = _converted.find(&clip);
    // A freed clip's address can come back for another clip; the name and length tell them apart.
    if (found != _converted.end() && found->second.Name == clip.Name() &&
        found->second.Samples == clip.Samples()) {
        return found->second;
    }
    Converted converted;
    converted.Name = clip.Name();
    converted.Samples = clip.Samples();
    converted.Data = ConvertForDevice(clip, _frequency, _channels);
    auto& slot = _converted[&clip];
    slot = std::move(converted);
    return slot;
}

// Halts before freeing, so the mixer is not reading the chunk. Freeing it leaves the samples
// alone, as they belong to _converted. An empty slot is simply reset.
void SdlAudioDevice::Release(int channel) {
    Channel& slot = _mixChannels[static_cast<std::size_t>(channel)];
    if (slot.Chunk) {
        Mix_HaltChannel(channel);
        Mix_FreeChunk(slot.Chunk);
    }
    slot = Channel{};
}

void SdlAudioDevice::ReclaimFinished() {
    for (int i = 0; i < static_cast<int>(_mixChannels.size()); ++i) {
        // Mix_Playing also counts a paused channel as playing, so paused voices keep theirs.
        if (_mixChannels[static_cast<std::size_t>(i)].Chunk && !Mix_Playing(i)) {
            Release(i);
        }
    }
}

int SdlAudioDevice::ChannelOf(VoiceId voice) {
    // Free slots carry voice 0, so without this test 0 would match the first of them.
    if (voice == 0) {
        return -1;
    }
    for (int i = 0; i < static_cast<int>(_mixChannels.size()); ++i) {
        if (_mixChannels[static_cast<std::size_t>(i)].Voice == voice) {
            if (!Mix_Playing(i)) {
                Release(i);
                return -1;
            }
            return i;
        }
    }
    return -1;
}

int SdlAudioDevice::ActiveVoices() {
    ReclaimFinished();
    return static_cast<int>(std::count_if(_mixChannels.begin(), _mixChannels.end(),
                                          [](const Channel& c) { return c.Voice != 0; }));
}

// Returns 0 when nothing was started: the position lies past the end, or the mixer gave no chunk
// or channel.
VoiceId SdlAudioDevice::StartVoice(const AudioClip& clip, double positionSeconds,
                                   const VoiceSettings& settings) {
    ReclaimFinished();
    const Converted& converted = Convert(clip);
    const std::size_t frames = converted.Data.size() / static_cast<std::size_t>(_channels);
    std::size_t first = 0;
    // A looping voice starts at frame 0 whatever the position, because the mixer repeats the whole
    // chunk and one cut part-way would lose its opening on every pass.
    if (!settings.Loop && positionSeconds > 0) {
        // At 44100 Hz, 0.5 s is frame 22050. For a one second stereo clip that leaves 22050 frames
        // * 2 channels * 2 bytes = 88200 bytes.
        first = static_cast<std::size_t>(positionSeconds * _frequency);
        if (first >= frames) {
            return 0;
        }
    }
    const std::size_t bytes = (frames - first) * static_cast<std::size_t>(_channels) * sizeof(std::int16_t);
    auto* start = const_cast<Uint8*>(
        reinterpret_cast<const Uint8*>(converted.Data.data() + first * static_cast<std::size_t>(_channels)));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(start, static_cast<Uint32>(bytes));
    if (!chunk) {
        return 0;
    }
    // The level lives on the voice's own chunk, so it is right from the first sample.
    Mix_VolumeChunk(chunk, MixerVolume(settings.GainDb));
    // The first -1 asks for any free channel; as a loop count -1 repeats without end and 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, chunk, settings.Loop ? -1 : 0);
    if (channel < 0) {
        // Every channel sounds: double them and try once more.
        const int count = static_cast<int>(_mixChannels.size()) * 2;
        Mix_AllocateChannels(count);
        // The table grows with the mixer, 16 to 32 the first time, or the new channel numbers
        // would index past its end.
        _mixChannels.resize(static_cast<std::size_t>(count));
        channel = Mix_PlayChannel(-1, chunk, settings.Loop ? -1 : 0);
    }
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return 0;
    }
    // 0 means no voice, so the counter steps over it if it wraps.
    if (++_next == 0) {
        ++_next;
    }
    Channel& slot = _mixChannels[static_cast<std::size_t>(channel)];
    // A voice that ended after ReclaimFinished ran can leave its chunk here. Only the chunk is
    // freed: Release would halt the sound just started on this channel.
    if (slot.Chunk) {
        Mix_FreeChunk(slot.Chunk);
    }
    slot = Channel{_next, chunk};
    return _next;
}

// Only the gain reaches a voice already playing; the loop choice was fixed when it started.
void SdlAudioDevice::ApplySettings(VoiceId voice, const VoiceSettings& settings) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_VolumeChunk(_mixChannels[static_cast<std::size_t>(channel)].Chunk, MixerVolume(settings.GainDb));
    }
}

void SdlAudioDevice::SetPaused(VoiceId voice, bool paused) {
    const int channel = ChannelOf(voice);
    // The mixer takes channel -1 to mean all channels, so passing it on would pause or resume
    // every voice.
    if (channel < 0) {
        return;
    }
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

void SdlAudioDevice::StopVoice(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        Release(channel);
    }
}

int SdlAudioDevice::VolumeOf(VoiceId voice) {
    const int channel = ChannelOf(voice);
    // A volume of -1 asks Mix_VolumeChunk for the current level without changing it.
    return channel < 0 ? -1 : Mix_VolumeChunk(_mixChannels[static_cast<std::size_t>(channel)].Chunk, -1);
}

bool SdlAudioDevice::IsPaused(VoiceId voice) {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Paused(channel) != 0;
}
