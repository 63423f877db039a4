#pragma once
// A fresh temporary folder for one test, removed with everything in it when the test ends.
#include <string>

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return _path + "/" + name; }
    // Writes text into a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

  private:
    std::string _path;
};

}  // namespace testing_support
