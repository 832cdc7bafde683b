// The SDL tone, recorded through SDL's "disk" audio driver: the pitch asked for, retuning, and
// silence after stop.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/sdl_tone.h"
#include "fake_sound_server.h"

namespace typer {
namespace {

using namespace std::chrono_literals;

// Sign changes per second / 2 over a stretch of samples.
double frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, int rate) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (s[i] > 0) != (s[i - 1] > 0);
  return changes / 2.0 / (static_cast<double>(to - from) / rate);
}

TEST(SdlTone, PlaysTheAskedPitchRetunesAndFallsSilent) {
  const auto file =
      std::filesystem::temp_directory_path() / ("typer-tone-" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    SdlTone tone;
    tone.set_tone(440);  // opens the device
    for (int i = 0; i < 200 && !tone.playing(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(tone.playing()) << "the disk audio driver did not open";
    std::this_thread::sleep_for(400ms);
    tone.set_tone(880);
    std::this_thread::sleep_for(400ms);
    tone.set_tone(0);
    std::this_thread::sleep_for(300ms);
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) samples.push_back(v);
  std::filesystem::remove(file);

  // Find the sounding stretch; the driver's pace is only roughly real time, so the checks go
  // by sample counts, not by wall-clock times.
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) {
      if (first == 0) first = i;
      last = i;
    }
  ASSERT_GT(last, first + 48000 / 2) << samples.size() << " samples";
  EXPECT_GT(samples.size(), last + 2048) << "no silence after the stop";
  // The two halves: 440 Hz, then 880 Hz, each measured away from the change.
  const std::size_t span = last - first;
  const double low = frequency(samples, first + span / 10, first + span * 4 / 10, 48000);
  const double high = frequency(samples, first + span * 6 / 10, first + span * 9 / 10, 48000);
  EXPECT_NEAR(low, 440, 440 * 0.05);
  EXPECT_NEAR(high, 880, 880 * 0.05);
}

std::string self_file(const char* name) {
  std::ifstream in(std::string("/proc/self/") + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
int own_threads() {
  int n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

// Until a tone is asked for, nothing of sound exists in the process; silence asks for none.
TEST(SdlTone, LoadsNoLibraryAndStartsNoThreadBeforeTheFirstTone) {
  if (self_file("maps").find("libSDL2") != std::string::npos)
    GTEST_SKIP() << "an earlier test in this process has loaded SDL already";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlTone tone;
    tone.set_tone(0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(own_threads(), 1);
    EXPECT_EQ(self_file("maps").find("libSDL2"), std::string::npos);
    EXPECT_EQ(self_file("maps").find("libasound"), std::string::npos);
    tone.set_tone(200);
    for (int i = 0; i < 200 && !tone.playing(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(tone.playing());
    EXPECT_NE(self_file("maps").find("libSDL2"), std::string::npos);
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlTone, WithoutAnyAudioDeviceStaysSilentAndNeverBlocks) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    SdlTone tone;
    tone.set_tone(300);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(tone.playing());
    tone.set_tone(0);
  }
  unsetenv("SDL_AUDIODRIVER");
}

// A sound server that accepts and never answers holds SDL_Init for good: the tone gives its
// thread about a second and then lets it be, so the game can always end.
TEST(SdlTone, ASoundServerThatNeverAnswersDelaysTheEndByAboutASecondAtMost) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("typer-silent-server-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    test::FakeSoundServer server(dir / "native");
    ASSERT_TRUE(server.listening());
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", server.address().c_str(), 1);
    auto tone = std::make_unique<SdlTone>();
    tone->set_tone(300);
    for (int i = 0; i < 200 && server.accepted() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GT(server.accepted(), 0) << "SDL never came to the server";
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(tone->playing());
    const auto start = std::chrono::steady_clock::now();
    tone.reset();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, 1500ms);
    EXPECT_GT(waited, 500ms) << "the thread was not given its time";
    EXPECT_TRUE(sound_thread_left_behind());
    unsetenv("PULSE_SERVER");
    unsetenv("SDL_AUDIODRIVER");
  }  // the server goes: SDL_Init fails and the thread left behind ends
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace typer
