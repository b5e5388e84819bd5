#pragma once
// Runs that a kill stops at a commit point of a store write, and the documents folder put back
// as it was before each of them.
#include <functional>
#include <string>

namespace qptest {

// A copy of the documents folder kept beside it while the object lives.
class DocumentsSnapshot {
 public:
  explicit DocumentsSnapshot(std::string documents);
  ~DocumentsSnapshot();
  DocumentsSnapshot(const DocumentsSnapshot&) = delete;
  DocumentsSnapshot& operator=(const DocumentsSnapshot&) = delete;
  // The folder as it was when the copy was taken.
  void restore() const;

 private:
  std::string documents_, copy_;
};

// In a child process: prepare, then body, which ends at the stop-th commit point (from 1) of body's
// writes, as a kill there would. True when it ended there; false when body finished first or the
// child failed.
bool killedAtCommitPoint(int stop, const std::function<void()>& prepare, const std::function<void()>& body);

}  // namespace qptest
