#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

namespace ocrelis::bench {

// Where a benchmark writes its workbooks: OCRELIS_BENCH_OUT when set (they are left there, so
// that another reader can be timed on the same files), else `temporary`. Empty, the benchmark
// skipped, when not run from the repository root, whose images/logo.png the workbook takes.
inline QString benchFolder(benchmark::State& state, const QTemporaryDir& temporary) {
  if (!std::filesystem::exists("images/logo.png")) {
    state.SkipWithError("run from the repository root, where images/logo.png is");
    return {};
  }
  const char* out = std::getenv("OCRELIS_BENCH_OUT");
  const QString folder = out && *out ? QString::fromLocal8Bit(out) : temporary.path();
  QDir().mkpath(folder);
  return folder;
}

}  // namespace ocrelis::bench
