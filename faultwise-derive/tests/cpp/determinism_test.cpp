// The derive is a pure function of its input: the compiler caches and compares expansions, and
// an incremental build that expands an unchanged item differently recompiles what depends on it.
// Identical input must give identical bytes on the wire, call after call, and process after
// process (each process gets its own address layout, so an order that hung on pointer values
// or on leftovers of an earlier call would show here).
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(Determinism, SeparateProcessesGiveIdenticalBytes) {
  if (std::getenv(DUMP_VARIABLE) != nullptr) GTEST_SKIP() << "already the re-run";
  char self[4096];
  ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) GTEST_SKIP() << "no /proc/self/exe to re-run";
  self[len] = '\0';
  const Bytes mine = expand_all();
  for (int run = 0; run < 2; ++run) {
    std::string path = testing::TempDir() + "faultwise_determinism_" + std::to_string(::getpid()) +
                       "_" + std::to_string(run);
    std::string command = std::string(DUMP_VARIABLE) + "='" + path + "' '" + self +
                          "' --gtest_filter=Determinism.DumpForAnotherProcess > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    Bytes theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    EXPECT_EQ(theirs, mine) << "run " << run;
  }
}

}  // namespace
}  // namespace fw
