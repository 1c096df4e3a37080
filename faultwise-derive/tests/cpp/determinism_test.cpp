// The derive is a pure function of its input: the compiler caches and compares expansions, and
// an incremental build that expands an unchanged item differently recompiles what depends on it.
// Identical input must give identical bytes on the wire, call after call, and process after
// process (each process gets its own address layout, so an order that hung on pointer values
// or on leftovers of an earlier call would show here).
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib.hpp"
#include "support.hpp"
#include "syntax/lexer.hpp"
#include "wire.hpp"

namespace fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Items that reach every ordered collection of the expansion: inferred bounds of several
// parameters, trait uses of several fields, named arguments, enum arms, From impls, provide, and
// the fallback after an error.
const char* const ITEMS[] = {
    "#[error(\"{b:?} {a:x} {c} {a} {b:#?}\")] struct S<A, B, C> { a: A, b: B, c: C }",
    "#[error(\"{0} {x} {y}\", x = self.1, y = .0)] struct T<'a, T: Clone>(T, &'a str);",
    "enum E<T, U> { #[error(\"io {0}\")] Io(#[from] std::io::Error), #[error(transparent)] "
    "Other(Box<dyn std::error::Error + Send>), #[error(\"{t:?} and {u}\")] Pair { t: T, u: U, "
    "#[source] cause: U }, #[error(\"unit\")] Unit }",
    "#[error(\"{0}\")] struct B(#[from] std::io::Error, std::backtrace::Backtrace);",
    "#[error(\"x\")] struct Bad { #[source] a: u8, #[source] b: u8 }",
    "enum Missing { A, #[error(\"b\")] B }",
    "struct",
};

// The wire bytes of every item's expansion, one after the other.
Bytes expand_all() {
  Bytes all;
  for (const char* item : ITEMS) {
    Bytes out = test::to_std(encode_output(derive_error(test::lex(item))));
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

// Where a re-run of this binary writes its expansions.
const char* const DUMP_VARIABLE = "FAULTWISE_DETERMINISM_DUMP";

TEST(Determinism, RepeatedCallsGiveIdenticalBytes) {
  const Bytes first = expand_all();
  ASSERT_FALSE(first.empty());
  for (int round = 0; round < 3; ++round) EXPECT_EQ(expand_all(), first) << "round " << round;
  // Single items in a different order: nothing carries over from the item before.
  Bytes last = test::to_std(encode_output(derive_error(test::lex(ITEMS[2]))));
  Bytes again = test::to_std(encode_output(derive_error(test::lex(ITEMS[2]))));
  EXPECT_EQ(last, again);
}

// Not a test of its own: what a re-run of the binary does for the test below.
TEST(Determinism, DumpForAnotherProcess) {
  const char* path = std::getenv(DUMP_VARIABLE);
  if (path == nullptr) GTEST_SKIP() << "runs only inside SeparateProcessesGiveIdenticalBytes";
  Bytes all = expand_all();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
}

// This binary's own path, or nothing where the system does not tell.
std::string own_path() {
#if defined(_WIN32)
  char self[MAX_PATH];
  const DWORD len = GetModuleFileNameA(nullptr, self, sizeof self);
  return len > 0 && len < sizeof self ? std::string(self, len) : std::string();
#else
  char self[4096];
  const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self);
  return len > 0 && std::size_t(len) < sizeof self ? std::string(self, std::size_t(len))
                                                   : std::string();
#endif
}

// Runs this binary again for DumpForAnotherProcess alone, which writes to `path`; its exit status.
int dump_in_another_process(const std::string& self, const std::string& path) {
  const std::string args = " --gtest_filter=Determinism.DumpForAnotherProcess";
#if defined(_WIN32)
  // cmd.exe, which std::system starts, drops the first and the last quote of the line.
  _putenv_s(DUMP_VARIABLE, path.c_str());
  const int status = std::system(("\"\"" + self + "\"" + args + " > NUL\"").c_str());
  _putenv_s(DUMP_VARIABLE, "");  // empty: removed
  return status;
#else
  return std::system(
      (std::string(DUMP_VARIABLE) + "='" + path + "' '" + self + "'" + args + " > /dev/null")
          .c_str());
#endif
}

TEST(Determinism, SeparateProcessesGiveIdenticalBytes) {
  if (std::getenv(DUMP_VARIABLE) != nullptr) GTEST_SKIP() << "already the re-run";
  const std::string self = own_path();
  if (self.empty()) GTEST_SKIP() << "no path of this binary to re-run";
#if defined(_WIN32)
  const int pid = _getpid();
#else
  const int pid = ::getpid();
#endif
  const Bytes mine = expand_all();
  for (int run = 0; run < 2; ++run) {
    std::string path = testing::TempDir() + "faultwise_determinism_" + std::to_string(pid) + "_" +
                       std::to_string(run);
    ASSERT_EQ(dump_in_another_process(self, path), 0) << self;
    std::ifstream in(path, std::ios::binary);
    Bytes theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();  // Windows removes no open file
    std::remove(path.c_str());
    EXPECT_EQ(theirs, mine) << "run " << run;
  }
}

}  // namespace
}  // namespace fw
