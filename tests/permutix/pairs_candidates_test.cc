// The candidate marks of the pairs filter, each method against marks worked
// out from their definition: bit k at a position where searches[k]'s first
// bytes (up to kMarkedBytes) lie.
#include "permutix/pairs_candidates.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hidden_cpu_features.h"

namespace {

using namespace permutix;

uint8_t definedMark(const std::vector<std::string_view>& searches, const std::string& hay,
                    size_t pos) {
  uint8_t mark = 0;
  for (size_t k = 0; k < searches.size(); ++k) {
    const std::string_view head = searches[k].substr(0, kMarkedBytes);
    if (hay.compare(pos, head.size(), head) == 0) mark |= static_cast<uint8_t>(1u << k);
  }
  return mark;
}

struct MethodCase {
  const char* name;
  MarkMethod method;
  CpuFeatures hidden;  // what makes it the choice where the processor has more
  bool allowVector;
  bool searchesBelow128;  // searches of bytes below 128 only (the hay has all)
};

const MethodCase kMethodCases[] = {
    {"512-bit permutes", MarkMethod::avx512Permute, 0, true, true},
    {"512-bit", MarkMethod::avx512, kAvx512Vbmi, true, false},
    {"AVX2", MarkMethod::avx2, kAvx512Vbmi2, true, false},
    {"portable", MarkMethod::portable, 0, false, false},
};

void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }

class MarkMethods : public testing::TestWithParam<MethodCase> {};

// Random searches over an alphabet that holds bytes of both halves alike
// (so a wrong half table shows), at every count and length the marks take,
// over a hay of a few groups.
TEST_P(MarkMethods, MarkWhatTheDefinitionMarks) {
  const MethodCase& c = GetParam();
  HiddenCpuFeatures hidden(c.hidden);
  std::vector<std::string_view> probe = {"ab"};
  if (prepareCandidateMarks(probe, c.allowVector).method != c.method)
    GTEST_SKIP() << "this processor has no " << c.name << " marks";
  const std::string alphabet = "ab\x61\x62\x71\xe1\xe2\x12\x21 \r\n\x80\xff";
  // With the searches' bytes below 128, the bytes of 128 and more in the
  // hay are still met.
  const std::string searchAlphabet = c.searchesBelow128 ? "ab\x61\x62\x71\x12\x21 \r\n" : alphabet;
  std::mt19937 random(25);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> strings(1 + random() % kMostMarkedSearches);
    for (std::string& s : strings) {
      s.resize(1 + random() % 5);
      for (char& ch : s) ch = searchAlphabet[random() % searchAlphabet.size()];
    }
    std::vector<std::string_view> searches(strings.begin(), strings.end());
    const size_t count = kMarkGroup * (1 + random() % 4);
    std::string hay(count + kMarkReadsPast, ' ');
    for (char& ch : hay) ch = alphabet[random() % alphabet.size()];
    const CandidateMarks prepared = prepareCandidateMarks(searches, c.allowVector);
    ASSERT_EQ(prepared.method, c.method) << "round " << round;
    std::vector<uint8_t> marks(count);
    std::vector<uint64_t> nonEmpty(count / kMarkGroup);
    markCandidates(prepared, hay.data(), count, marks.data(), nonEmpty.data());
    for (size_t pos = 0; pos < count; ++pos) {
      const uint8_t want = definedMark(searches, hay, pos);
      ASSERT_EQ(marks[pos], want) << "round " << round << ", position " << pos;
      ASSERT_EQ((nonEmpty[pos / kMarkGroup] >> (pos % kMarkGroup)) & 1, want != 0 ? 1u : 0u)
          << "round " << round << ", position " << pos;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MarkMethods, testing::ValuesIn(kMethodCases));

}  // namespace
