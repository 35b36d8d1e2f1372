#pragma once

#include <string_view>
#include <vector>

#include "simulator/Solution.h"

namespace ocrelis::simulator {

// The solutions a teacher would use with this instrument, in the order they are offered:
// "bleu" (brilliant blue E133), "permanganate", "jaune" (tartrazine E102), "cristal"
// (crystal violet).
const std::vector<Solution>& solutionCatalog();

// nullptr when no solution has that key.
const Solution* findSolution(std::string_view key);

}  // namespace ocrelis::simulator
