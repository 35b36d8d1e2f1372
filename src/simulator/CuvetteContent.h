#pragma once

namespace ocrelis::simulator {

// What stands in the cuvette holder.
struct CuvetteContent {
  enum class Kind {
    Solvent,          // the blank: water
    Standard,         // standard 1 to 7 of the chosen solution
    Unknown,          // the sample X, of hidden concentration
    ReactingMixture,  // the solution fading by its reaction since it was put in
    Empty,            // no cuvette at all
  };

  Kind kind = Kind::Solvent;
  int standard = 0;  // 1 to 7 when kind is Standard, 0 otherwise

  static constexpr CuvetteContent solvent() { return {Kind::Solvent, 0}; }
  static constexpr CuvetteContent standardNumber(int number) { return {Kind::Standard, number}; }
  static constexpr CuvetteContent unknown() { return {Kind::Unknown, 0}; }
  static constexpr CuvetteContent reactingMixture() { return {Kind::ReactingMixture, 0}; }
  static constexpr CuvetteContent empty() { return {Kind::Empty, 0}; }

  friend constexpr bool operator==(const CuvetteContent&, const CuvetteContent&) = default;
};

}  // namespace ocrelis::simulator
