#include "export/core/ClipboardTexts.h"

#include <algorithm>

namespace ocrelis::export_ {

namespace {

template <typename X>
std::string pointsText(const char* header, const std::vector<X>& xs,
                       const std::vector<core::Absorbance>& ys) {
  std::string text = header;
  // The sequences have equal lengths by construction; never read past the shorter one.
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<X, int>) {
      text += core::plainNumberText(static_cast<long long>(xs[i]));
    } else {
      text += core::plainNumberText(xs[i]);
    }
    text += '\t';
    text += core::plainNumberText(ys[i]);
    text += '\n';
  }
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

std::string spectrumClipboardText(const std::vector<int>& wavelengths,
                                  const std::vector<core::Absorbance>& absorbances) {
  return pointsText("lambda\tA\n", wavelengths, absorbances);
}

std::string calibrationClipboardText(const std::vector<double>& concentrations,
                                     const std::vector<core::Absorbance>& absorbances) {
  return pointsText("c\tA\n", concentrations, absorbances);
}

std::string kineticsClipboardText(const std::vector<int>& times,
                                  const std::vector<core::Absorbance>& absorbances) {
  return pointsText("t\tA\n", times, absorbances);
}

}  // namespace ocrelis::export_
