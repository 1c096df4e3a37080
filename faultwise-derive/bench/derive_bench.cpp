// Time and peak memory of the whole derive (tokens in, wire bytes out) on typical items and on
// the deep and large items that the robustness tests feed it. Every case also reports
// `peak_rss_growth`: how far resident memory rose above what the process held when the case
// started. Building the input peaks higher than many derives do, so before the case runs the
// heap is trimmed and the kernel's high-water mark (VmHWM) is reset to the current size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/arena.hpp"
#include "lib.hpp"
#include "syntax/lexer.hpp"
#include "wire.hpp"

namespace {

using fw::syntax::TokenStream;

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A field of /proc/self/status in bytes (`VmHWM:` the high-water mark, `VmRSS:` the current
// size), or 0 where /proc is not there.
double status_bytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double kib = 0;
  std::size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, len) == 0) kib = std::strtod(line + len, nullptr);
  }
  std::fclose(f);
  return kib * 1024;
}

// Returns freed heap to the system and lowers the high-water mark to the current size, so that
// the mark after a case is that case's own peak. Returns the size it started from.
double reset_peak_rss() {
  malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return status_bytes("VmRSS:");
}

std::string small_struct() {
  return "#[error(\"read {path}: {source}\")] pub struct ReadError { path: String, "
         "#[source] source: std::io::Error }";
}

std::string enum_of(int variants, bool from) {
  std::string text = "pub enum E {";
  for (int i = 0; i < variants; ++i) {
    std::string n = std::to_string(i);
    text += from ? "#[error(\"v" + n + "\")] V" + n + "(#[from] T" + n + "),"
                 : "#[error(\"variant " + n + ": {0}\")] V" + n + "(u8),";
  }
  return text + "}";
}

std::string nested_arguments() {
  return "#[error(\"x\", " + repeat("(", 10000) + "1" + repeat(")", 10000) + ")] struct E;";
}

std::string nested_type(std::string_view open, std::string_view close) {
  return "#[error(\"x\")] struct E { a: " + repeat(open, 1000) + "u8" + repeat(close, 1000) + " }";
}

std::string megabyte_format(std::string_view piece) {
  return "#[error(\"" + repeat(piece, (1 << 20) / piece.size()) + "\")] struct E(u8);";
}

std::string many_arguments() {
  return "#[error(\"" + repeat("{}", 10000) + "\"" + repeat(", .0", 10000) + ")] struct E(u8);";
}

std::string many_fields() {
  std::string text = "#[error(\"{f9999}\")] struct E {";
  for (int i = 0; i < 10000; ++i) text += "f" + std::to_string(i) + ": u8,";
  return text + "}";
}

// The derive as the compiler-facing side runs it: input bytes decoded, expanded, encoded back.
// Lexed tokens encode exactly as the input the compiler would send for the same text.
void run_derive(benchmark::State& state, const std::string& text) {
  fw::Arena arena;  // the input's; each derive has its own, as in the C entry
  fw::Vec<std::uint8_t> input =
      fw::encode_output(fw::syntax::lex(fw::Str(text.data(), text.size()), nullptr), false);
  double before = reset_peak_rss();
  std::size_t out_bytes = 0;
  for (auto _ : state) {
    FaultwiseOutput out = faultwise_derive_error(input.data(), input.size(), 0);
    out_bytes = out.len;
    if (out.status != 0) state.SkipWithError("internal error");
    faultwise_free(out.data, out.len);
  }
  state.counters["input_bytes"] = double(input.size());
  state.counters["output_bytes"] = double(out_bytes);
  state.counters["peak_rss_growth"] = benchmark::Counter(
      status_bytes("VmHWM:") - before, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

void register_case(const char* name, std::string (*make)()) {
  benchmark::RegisterBenchmark(name, [make](benchmark::State& state) {
    run_derive(state, make());
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_case("typical/small_struct", small_struct);
  register_case("typical/enum_20_variants", [] { return enum_of(20, false); });
  register_case("deep/arguments_10000_groups", nested_arguments);
  register_case("deep/option_1000", [] { return nested_type("Option<", ">"); });
  register_case("deep/reference_1000", [] { return nested_type("&", ""); });
  register_case("deep/parenthesis_1000", [] { return nested_type("(", ")"); });
  register_case("large/enum_10000_displays", [] { return enum_of(10000, false); });
  register_case("large/enum_10000_froms", [] { return enum_of(10000, true); });
  register_case("large/format_1mb_plain", [] { return megabyte_format("abcdefgh"); });
  register_case("large/format_1mb_placeholders", [] { return megabyte_format("ab{0}{x}"); });
  register_case("large/arguments_10000", many_arguments);
  register_case("large/fields_10000", many_fields);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
