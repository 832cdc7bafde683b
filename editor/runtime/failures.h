// failures.h -- the failure numbers services raise and the one installable handler they go to.
// A failing service calls raise() and then abandons its own work; when the handler returns, the
// caller simply goes on with its next statement ("resume next").
#pragma once

#include <functional>

namespace zgr::rt {

// Failure numbers of the old runtime, as the editor's messages know them.
namespace failure {
inline constexpr int kBadArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileNumber = 54;  // reading a file that is not open
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMedia = 72;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace failure

// Thrown when a failure is raised with no handler installed, or while the handler itself runs:
// the program ends with the runtime's own final report.
struct FatalFailure {
  int number;
};

class Failures {
 public:
  using Handler = std::function<void(int number)>;

  // Installs the one handler; later failures go to it.
  void install(Handler handler) { handler_ = std::move(handler); }

  // Reports a failure. Returns once the handler has returned; throws FatalFailure when no
  // handler is installed or the handler is already running (outside a Survivable).
  void raise(int number);

  bool handling() const { return depth_ > 0; }

  // While one lives inside the handler, a failure there only abandons the failing service's
  // work, as everywhere else, instead of ending the program: the handler's text with a broken
  // glyph is not worth the user's pictures. Outside the handler it changes nothing.
  class Survivable {
   public:
    explicit Survivable(Failures& failures) : failures_(failures) { ++failures_.survivable_; }
    ~Survivable() { --failures_.survivable_; }
    Survivable(const Survivable&) = delete;
    Survivable& operator=(const Survivable&) = delete;

   private:
    Failures& failures_;
  };

  // Failures raised so far. A caller that must know whether a service failed (the load that
  // sets the colour under the cursor only on success) compares two readings.
  unsigned long raised_count() const { return raised_; }

 private:
  Handler handler_;
  int depth_ = 0;
  int survivable_ = 0;
  unsigned long raised_ = 0;
};

}  // namespace zgr::rt
