// A folder for the files a test writes. ctest runs every test as a process of its own, many at
// once, and other checkouts on the machine run the same tests at the same time, so no fixed name
// in the shared temporary folder is safe: each test process gets a folder of its own there, made
// on first use and removed with everything in it when the process ends (kept, and named on
// stderr, when a test failed, so that its files can be looked at).
#pragma once

#include <filesystem>
#include <string>

namespace hw::test {

// The running test's folder inside the process's own ("Suite.Name"), made if it is missing;
// outside a test, the process's folder itself.
std::filesystem::path TestFolder();

// The path of `name` in the running test's folder.
std::string TestFile(const std::string& name);

}  // namespace hw::test
