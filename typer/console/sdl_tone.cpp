#include "sdl_tone.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace typer {
namespace {

constexpr std::int16_t kAmplitude = 6000;

// ALSA reports a missing sound card on stderr, in the middle of the game's screen.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void quiet_sdl(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

// SDL keeps a few small allocations (hints, log state) past SDL_Quit; in a leak-checking build
// they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

struct SdlTone::Impl {
  std::atomic<int> hz{0};
  std::atomic<bool> playing{false};
  SDL_AudioDeviceID device = 0;  // written by the opener thread, read after join
  int rate = 48000;
  double phase = 0;  // audio thread only
  std::thread opener;

  static void fill(void* self, Uint8* stream, int length) {
    static_cast<Impl*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), length / 2);
  }

  // A square wave with its own phase, so a new frequency continues without a click.
  void fill(std::int16_t* samples, int count) {
    int f = hz.load(std::memory_order_relaxed);
    if (f <= 0) {
      for (int i = 0; i < count; ++i) samples[i] = 0;
      return;
    }
    if (f > rate / 2) f = rate / 2;
    const double step = static_cast<double>(f) / rate;
    for (int i = 0; i < count; ++i) {
      phase += step;
      if (phase >= 1) phase -= 1;
      samples[i] = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    }
  }

  void open() {
    snd_lib_error_set_handler(quiet_alsa);
    SDL_LogSetOutputFunction(quiet_sdl, nullptr);
    // SDL's own SIGINT/SIGTERM handlers would swallow Ctrl+C and kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Impl::fill;
    want.userdata = this;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
      SDL_Quit();  // no device: nor any of SDL's threads (the ALSA hot-plug watch) either
      return;
    }
    rate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    playing = true;
  }
};

SdlTone::SdlTone() : impl_(std::make_unique<Impl>()) {
  impl_->opener = std::thread([impl = impl_.get()] { impl->open(); });
}

SdlTone::~SdlTone() {
  impl_->hz = 0;
  impl_->opener.join();
  if (impl_->device != 0) {
    SDL_CloseAudioDevice(impl_->device);
    SDL_Quit();
  }
}

void SdlTone::set_tone(int hz) {
  impl_->hz.store(hz < 0 ? 0 : hz, std::memory_order_relaxed);
}

bool SdlTone::playing() const {
  return impl_->playing;
}

}  // namespace typer
