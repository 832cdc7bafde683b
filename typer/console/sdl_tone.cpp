// SDL is not linked: it is loaded the first time the tone is switched on, so a game that never
// sounds loads no sound library, starts no thread and opens no audio device.
#include "sdl_tone.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace typer {
namespace {

constexpr std::int16_t kAmplitude = 6000;
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kAlsaLibrary = "libasound.so.2";

// ALSA reports a missing sound card on stderr, in the middle of the game's screen.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void quiet_sdl(void*, int, SDL_LogPriority, const char*) {}

// The few SDL functions the tone needs, looked up in the loaded library.
struct Sdl {
  decltype(&SDL_SetHint) set_hint = nullptr;
  decltype(&SDL_LogSetOutputFunction) log_set_output_function = nullptr;
  decltype(&SDL_Init) init = nullptr;
  decltype(&SDL_Quit) quit = nullptr;
  decltype(&SDL_OpenAudioDevice) open_audio_device = nullptr;
  decltype(&SDL_PauseAudioDevice) pause_audio_device = nullptr;
  decltype(&SDL_CloseAudioDevice) close_audio_device = nullptr;

  template <typename F>
  static bool find(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
  }
  bool load() {
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && find(library, "SDL_SetHint", set_hint) &&
           find(library, "SDL_LogSetOutputFunction", log_set_output_function) &&
           find(library, "SDL_Init", init) && find(library, "SDL_Quit", quit) &&
           find(library, "SDL_OpenAudioDevice", open_audio_device) &&
           find(library, "SDL_PauseAudioDevice", pause_audio_device) &&
           find(library, "SDL_CloseAudioDevice", close_audio_device);
  }
};

// SDL's ALSA driver loads the same library; its error handler is set before SDL probes.
void quiet_alsa_library() {
  void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using SetHandler = int (*)(snd_lib_error_handler_t);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(quiet_alsa);
}

}  // namespace

// SDL keeps a few small allocations (hints, log state) past SDL_Quit; in a leak-checking build
// they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\nleak:libasound\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// The sound thread opens SDL, keeps it while the game runs and closes it again: SDL may wait
// without end for a sound server that accepts and never answers, so only that thread ever
// calls into SDL, and the game waits for it a bounded time.
struct SdlTone::Impl {
  std::atomic<int> hz{0};
  std::atomic<bool> playing{false};
  Sdl sdl;                       // the sound thread's alone
  SDL_AudioDeviceID device = 0;  // likewise
  int rate = 48000;
  double phase = 0;  // audio thread only
  std::thread worker;
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;  // under mutex: the game is ending
  bool done = false;  // under mutex: SDL is closed and the thread ends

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

  void run() {
    // Signals are the main thread's business; SDL's threads inherit this mask.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    open();
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return stop; });
    lock.unlock();
    playing = false;
    if (device != 0) {
      sdl.close_audio_device(device);
      sdl.quit();
    }
    lock.lock();
    done = true;
    changed.notify_all();
  }

  void open() {
    quiet_alsa_library();
    if (!sdl.load()) return;
    sdl.log_set_output_function(quiet_sdl, nullptr);
    // SDL's own SIGINT/SIGTERM handlers would swallow Ctrl+C and kill.
    sdl.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.init(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Impl::fill;
    want.userdata = this;
    device = sdl.open_audio_device(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
      sdl.quit();  // no device: nor any of SDL's threads (the ALSA hot-plug watch) either
      return;
    }
    rate = have.freq;
    sdl.pause_audio_device(device, 0);
    playing = true;
  }
};

namespace {

constexpr auto kLongestWait = std::chrono::milliseconds(1000);
// A sound thread given up on, still inside SDL: it keeps using its state, which therefore
// lives on (and stays reachable, for the leak checker) until the process ends.
std::atomic<SdlTone::Impl*> g_left_behind{nullptr};

}  // namespace

SdlTone::SdlTone() : impl_(std::make_unique<Impl>()) {}

SdlTone::~SdlTone() {
  impl_->hz = 0;
  if (!impl_->worker.joinable()) return;
  std::unique_lock lock(impl_->mutex);
  impl_->stop = true;
  impl_->changed.notify_all();
  const bool ended = impl_->changed.wait_for(lock, kLongestWait, [this] { return impl_->done; });
  lock.unlock();
  if (ended) {
    impl_->worker.join();
    return;
  }
  impl_->worker.detach();
  g_left_behind = impl_.release();
}

void SdlTone::set_tone(int hz) {
  impl_->hz.store(hz < 0 ? 0 : hz, std::memory_order_relaxed);
  if (hz > 0 && !impl_->worker.joinable())
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

bool sound_thread_left_behind() {
  return g_left_behind.load() != nullptr;
}

bool SdlTone::playing() const {
  return impl_->playing;
}

}  // namespace typer
