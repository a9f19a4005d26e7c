// PowerCutFileFactory: forwards every DiskIo call to another factory, remembers what each call
// made durable, and simulates a power cut after the Nth file operation: every file of the
// watched folder is put back to its last durable state (a file never made durable vanishes)
// and the process ends with _exit(kPowerCutExitCode). In the manner of LevelDB's
// fault-injection tests, run in a child process (process_runs.h).
//
// What is durable follows a model of the services underneath:
//   kSyncedServices — HostBridge's: a write file's bytes and a created file's name when it is
//     closed, a random-access file's bytes at each write, a copy (bytes and name) and a
//     deletion when the call returns (hostbridge_durability_test proves that they sync so);
//   kUnsyncedServices — services that never sync, on a file system that journals names but
//     not data: creations and deletions reach the disk at once, written bytes never do.
//
//   PowerCutFileFactory cut(hostBridgeFactory, folder, PowerCutFileFactory::kSyncedServices);
//   zvfile::FileGlobals::SetFactory(&cut);
//   cut.Reset();        // the folder as it is now is durable
//   cut.CutAfter(12);   // the 12th operation from now is the last
#pragma once

#include <diskio/file_interfaces.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace reliability_testing {

constexpr int kPowerCutExitCode = 87;

class PowerCutFileFactory final : public zvfile::FileFactoryItf {
 public:
  enum Model { kSyncedServices, kUnsyncedServices };

  PowerCutFileFactory(zvfile::FileFactoryItf& inner, std::filesystem::path folder, Model model);
  ~PowerCutFileFactory() override;

  zvfile::FileMgrItf* CreateFileMgr() override;
  void ReleaseFileMgr(zvfile::FileMgrItf*& manager) override;

  // Counts from 0 again with no cut planned; the folder's files as they are now are durable.
  void Reset();
  // The power goes after the nth operation from the last Reset (1-based); 0 plans none.
  void CutAfter(int64_t n) { mCutAfter = n; }
  int64_t Operations() const { return mOps; }

  // Called by the wrappers. Before: nothing yet; after each operation, with what it did.
  void Written(const std::filesystem::path& file);  // bytes a sync made durable
  void Created(const std::filesystem::path& file);  // a name now on the disk
  void Deleted(const std::filesystem::path& file);
  void Copied(const std::filesystem::path& target);
  void Closed(const std::filesystem::path& file, bool created);
  void Step();  // one operation done: the power may go now
  Model GetModel() const { return mModel; }
  bool Watched(const std::filesystem::path& file) const;

 private:
  // What the disk holds for one name: nothing, or these bytes.
  using Durable = std::optional<std::string>;
  [[noreturn]] void CutPower();

  zvfile::FileFactoryItf& mInner;
  std::filesystem::path mFolder;
  Model mModel;
  std::map<std::string, Durable> mDurable;  // by file name within the folder
  int64_t mOps = 0;
  int64_t mCutAfter = 0;
};

}  // namespace reliability_testing
