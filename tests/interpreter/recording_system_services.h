#pragma once
// Services that record what the download command hands to the download job
// and what the system command asks of the program. Installed for the life
// of the object; the destructor puts the default services back.
#include <memory>
#include <string>
#include <vector>

#include "interpreter/services/download_services.h"
#include "interpreter/services/program_services.h"

namespace interpreter_testing {

class RecordingDownloadServices final : public DownloadServices {
 public:
  bool Start(DownloadRequest request) override {
    requests->push_back(std::move(request));
    return *answer;
  }
  std::vector<DownloadRequest>* requests = nullptr;
  const bool* answer = nullptr;
};

class RecordingProgramServices final : public ProgramServices {
 public:
  void Restart() override { calls->push_back("Restart"); }
  void CloseDebugWindow() override { calls->push_back("CloseDebugWindow"); }
  std::vector<std::string>* calls = nullptr;
};

class RecordedSystemServices {
 public:
  RecordedSystemServices() {
    auto download = std::make_unique<RecordingDownloadServices>();
    download->requests = &downloads;
    download->answer = &startAnswer;
    InstallDownloadServices(std::move(download));
    auto program = std::make_unique<RecordingProgramServices>();
    program->calls = &programCalls;
    InstallProgramServices(std::move(program));
  }
  ~RecordedSystemServices() {
    InstallDownloadServices(nullptr);
    InstallProgramServices(nullptr);
  }
  RecordedSystemServices(const RecordedSystemServices&) = delete;
  RecordedSystemServices& operator=(const RecordedSystemServices&) = delete;

  std::vector<DownloadRequest> downloads;
  std::vector<std::string> programCalls;
  bool startAnswer = true;  // what Start answers: false plays a busy job
};

}  // namespace interpreter_testing
