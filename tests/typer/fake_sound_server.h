// fake_sound_server.h -- test helper: a unix socket where a sound client looks for its server
// (PulseAudio's PULSE_SERVER), which accepts every connection and never answers. SDL's first
// audio driver here, PulseAudio, then waits in SDL_Init without end.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace typer::test {

class FakeSoundServer {
 public:
  explicit FakeSoundServer(const std::filesystem::path& socket_path) : path_(socket_path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0)
      return;
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeSoundServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : clients_) close(fd);
    if (listener_ >= 0) close(listener_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }

  bool listening() const { return thread_.joinable(); }
  int accepted() const { return accepted_; }
  // The value of PULSE_SERVER that points a client here.
  std::string address() const { return "unix:" + path_.string(); }

 private:
  void serve() {
    while (!stop_) {
      pollfd fd{listener_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      clients_.push_back(client);  // held open, never read or written
      ++accepted_;
    }
  }

  std::filesystem::path path_;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;  // the serving thread's until it is joined
};

}  // namespace typer::test
