// kerodin-calc: runs the calculation of a document file without the
// program's window, exactly as the program runs it.
//
//   kerodin-calc SCENE.krd [--breakdown FILE] [--result FILE] [--layout xyz|matrix] [--threads N]
//
// The run's save dialogs are answered with the given files (a missing
// option is the dialog cancelled), its layout question with --layout (XYZ
// when absent), its message boxes are printed on standard output. The
// points, or with fewer points than N their sources, are computed on N
// worker threads (one per hardware thread when absent); the files are the
// same for every N. Ctrl-C, SIGTERM (what a
// batch scheduler sends) and SIGHUP ask the run to stop; a second one of the
// same kind ends the program at once.
//
// The files replace files of their names only when they are whole: a run
// that fails leaves them as they were, a cancelled run keeps the breakdown
// of the points written whole, and a killed one leaves nothing beside them;
// standard error tells what became of them. A device, a pipe or a path
// that names a descriptor (/dev/stdout, /dev/fd/N) is written in place. A
// path the run could not write (an empty or overlong name, a name that is
// not UTF-8, a missing or unwritable folder, a folder as target, a named
// pipe nobody reads, a descriptor not open for writing, one file for both
// under any spelling) is refused before the scene is read.
//
// Exit status: 0 the run succeeded, 1 it failed or was refused (the reason
// on standard error), 2 it was cancelled, 3 the file could not be read.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "cli/CommandLineRun.h"
#include "cli/OutputPaths.h"
#include "docfile/DocumentFile.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "model/StartRefusal.h"
#include "platform/core/Archive.h"
#include "platform/core/JobPorts.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"

namespace {

struct Options {
  std::string scene;
  CommandLineAnswers answers;
  int threads = 0;  // 0: one per hardware thread
};

// The most worker threads --threads accepts.
constexpr int kMaxThreads = 1024;

// The thread count of --threads: a whole number from 1 to kMaxThreads in
// decimal digits, nothing else.
std::optional<int> ParseThreadCount(const std::string& text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int count = std::stoi(text);
  if (count < 1 || count > kMaxThreads) return std::nullopt;
  return count;
}

int Usage(const std::string& problem) {
  std::cerr << "kerodin-calc: " << problem << "\n"
            << "usage: kerodin-calc SCENE.krd [--breakdown FILE] [--result FILE] [--layout xyz|matrix] [--threads N]\n";
  return kExitFailed;
}

// Reads the command line; the problem's text when it cannot be read.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--breakdown" || arg == "--result" || arg == "--layout" || arg == "--threads") {
      if (i + 1 >= argc) return arg + " needs a value";
      const std::string value = argv[++i];
      if (arg == "--threads") {
        const std::optional<int> count = ParseThreadCount(value);
        if (!count) return "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not " + value;
        options.threads = *count;
      } else if (arg == "--breakdown") {
        options.answers.breakdown = value;
      } else if (arg == "--result") {
        options.answers.result = value;
      } else if (value == "xyz" || value == "matrix") {
        options.answers.matrix = value == "matrix";
      } else {
        return "--layout takes xyz or matrix, not " + value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (options.scene.empty()) {
      options.scene = arg;
    } else {
      return "more than one scene file: " + arg;
    }
  }
  if (options.scene.empty()) return std::string("no scene file");
  return std::nullopt;
}

// The job that Ctrl-C, SIGTERM and SIGHUP ask to stop. Setting a lock-free atomic is safe in
// a signal handler.
std::atomic<CLongJob*> g_job{nullptr};
static_assert(std::atomic<CLongJob*>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
  if (CLongJob* job = g_job.load()) job->RequestCancel();
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void CatchInterrupt() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // A second signal of a kind is not caught: it ends the program as usual.
  action.sa_flags = SA_RESETHAND;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

// Starts the run's thread with the stop signals blocked in it and in the
// threads it starts: they reach the main thread alone, which waits for the
// run, and never a worker in the midst of a system call. A worker waiting
// for a device or a pipe sees the cancel by itself.
std::thread StartRunThread(CLongJob* job) {
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int signal : kStopSignals) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  struct Restore {
    sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return StartLongJobThread(job);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<std::string> problem = ParseOptions(argc, argv, options)) return Usage(*problem);
  // Named pipes found read stay open for writing until the program ends.
  COutputHolds holds;
  if (const std::optional<std::string> problem = CheckOutputPaths(options.answers, holds)) {
    std::cerr << "kerodin-calc: " << *problem << '\n';
    return kExitFailed;
  }

  CDocumentContents contents;
  try {
    ReadDocumentFile(options.scene, contents);
  } catch (const CArchiveException& e) {
    std::cerr << "kerodin-calc: " << options.scene << " is damaged: " << e.what() << '\n';
    return kExitUnreadable;
  } catch (const std::bad_alloc&) {
    std::cerr << "kerodin-calc: " << options.scene << ": not enough memory\n";
    return kExitUnreadable;
  } catch (const std::exception& e) {
    std::cerr << "kerodin-calc: " << e.what() << '\n';
    return kExitUnreadable;
  }

  CRoadTrafficNoise& model = contents.m_model;
  if (const std::optional<CStartRefusal> refusal = GetStartRefusal(model, model.m_calcInfo)) {
    std::cerr << Utf16ToUtf8(refusal->text) << '\n';
    return kExitFailed;
  }

  model.m_nThreadCount = options.threads;
  CommandLineUi ui(options.answers, std::cout);
  CommandLineSink sink(std::cerr, isatty(STDERR_FILENO) != 0);
  model.PrepareToStart(&sink, &ui);
  g_job.store(&model);
  CatchInterrupt();
  try {
    std::thread worker = StartRunThread(&model);
    worker.join();
  } catch (const std::system_error& e) {
    std::cerr << "kerodin-calc: the calculation could not start: " << e.what() << '\n';
    return kExitFailed;
  }
  g_job.store(nullptr);
  return ReportRunEnd(sink.Status(), model, ui, std::cerr);
}
