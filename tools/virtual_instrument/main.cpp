// ocrelis-virtual-instrument: the virtual instrument on a pseudo-terminal.
// Prints the slave device path on the first line of standard output, then serves the
// firmware on it. See README.md for the options and the bench commands.

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "PtyInstrumentServer.h"
#include "simulator/Firmware.h"
#include "simulator/InstrumentModel.h"
#include "simulator/Photometer.h"
#include "simulator/SolutionCatalog.h"

namespace {

using namespace ocrelis;

constexpr std::string_view kUsage =
    "usage: ocrelis-virtual-instrument [--model A|B] [--solution bleu|permanganate|jaune|cristal]\n"
    "                                  [--seed N] [--fast] [--time-scale F]\n";

// Defaults used when an option is absent: model A, the "bleu" solution, realistic timing at scale
// 1, and no fixed seed.
struct Options {
  char model = 'A';
  std::string solution = "bleu";
  std::optional<std::uint32_t> seed;
  bool fast = false;
  double timeScale = 1.0;
};

// Returns nullopt on any unknown argument, any value-taking option given last without its value,
// or any rejected value, so the caller prints the usage; a repeated option keeps its last value.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but comes last fails every branch below and reaches the final
    // else.
    const bool hasValue = i + 1 < argc;
    if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--model" && hasValue) {
      const std::string_view value = argv[++i];
      if (value != "A" && value != "B") return std::nullopt;
      options.model = value[0];
    } else if (arg == "--solution" && hasValue) {
      options.solution = argv[++i];
      if (simulator::findSolution(options.solution) == nullptr) return std::nullopt;
    } else if (arg == "--seed" && hasValue) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0') return std::nullopt;
      options.seed = static_cast<std::uint32_t>(value);
    } else if (arg == "--time-scale" && hasValue) {
      // from_chars: "0.5" whatever the C library's locale.
      const std::string_view text = argv[++i];
      const auto [end, ec] =
          std::from_chars(text.data(), text.data() + text.size(), options.timeScale);
      // The negated comparison rejects negative numbers and also NaN, which from_chars can parse;
      // for example "0.5" passes and "abc" or "0.5x" fail.
      if (ec != std::errc() || end != text.data() + text.size() || !(options.timeScale >= 0.0))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  // --fast takes precedence: with it, any --time-scale value is parsed but never used.
  const auto timing = options->fast
                          ? simulator::FirmwareTiming::instant()
                          : simulator::FirmwareTiming::realistic().scaled(options->timeScale);
  // Without --seed each run draws a new seed, so the readings differ between runs; a fixed seed
  // makes them repeatable.
  const std::uint32_t seed = options->seed ? *options->seed : std::random_device{}();
  simulator::Firmware firmware(
      simulator::Photometer(*simulator::InstrumentModel::fromByte(options->model),
                            *simulator::findSolution(options->solution), seed),
      timing);

  tools::PtyInstrumentServer server(std::move(firmware), std::cout);
  std::string error;
  if (!server.start(error)) {
    std::cerr << "ocrelis-virtual-instrument: " << error << '\n';
    return 1;
  }
  // std::endl flushes, so a process reading this program's output gets the device path before
  // run() starts waiting on poll.
  std::cout << server.devicePath() << std::endl;
  return server.run();
}
