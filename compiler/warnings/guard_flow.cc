#include "compiler/warnings/guard_flow.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

#include "compiler/warnings/key_table.h"

namespace {

using Guard = GuardFlow::Guard;
using Path = GuardFlow::Path;
using Paths = GuardFlow::Paths;
using Kind = FlowStep::Kind;

// Bounds that keep a program's analysis linear: a path forgets guards past
// the first kMaxGuards, and more than kMaxPaths paths to one point become
// one path with the guards that all of them share. Both only forget, so
// they can only keep a warning.
constexpr size_t kMaxGuards = 16, kMaxPaths = 8;
// A subroutine that writes more bits than this counts as writing any bit.
constexpr size_t kMaxSummaryBits = 256;
constexpr size_t kNone = SIZE_MAX;
constexpr size_t kFirmware = SIZE_MAX - 1;  // the scan's start: the firmware calls the program

auto KeyOf(const Guard& g) { return std::tie(g.Bit, g.Unit, g.Version); }
bool KeyLess(const Guard& a, const Guard& b) { return KeyOf(a) < KeyOf(b); }

// Two paths that no scan takes both: a guard of one is the other's opposite.
bool Contradict(const Path& a, const Path& b) {
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (KeyLess(a[i], b[j])) ++i;
    else if (KeyLess(b[j], a[i])) ++j;
    else if (a[i].Inverted != b[j].Inverted) return true;
    else ++i, ++j;
  }
  return false;
}

// Keeps the paths that pass `guard`, each with the guard added; those that
// held its opposite end here.
void Pass(Paths& paths, const std::optional<Guard>& guard) {
  if (!guard) return;
  size_t kept = 0;
  for (Path& p : paths) {
    const auto at = std::lower_bound(p.begin(), p.end(), *guard, KeyLess);
    const bool tested = at != p.end() && KeyOf(*at) == KeyOf(*guard);
    if (tested && at->Inverted != guard->Inverted) continue;
    if (!tested && p.size() < kMaxGuards) p.insert(at, *guard);
    if (&paths[kept] != &p) paths[kept] = std::move(p);
    ++kept;
  }
  paths.resize(kept);
}

Paths Passing(Paths paths, const std::optional<Guard>& guard) {
  Pass(paths, guard);
  return paths;
}

std::optional<Guard> Opposite(std::optional<Guard> guard) {
  if (guard) guard->Inverted = !guard->Inverted;
  return guard;
}

// The guards that every path holds.
Path Shared(const Paths& paths) {
  Path shared = paths.front();
  for (const Path& p : paths) {
    Path kept;
    std::set_intersection(shared.begin(), shared.end(), p.begin(), p.end(), std::back_inserter(kept),
                          [](const Guard& a, const Guard& b) {
                            return std::tie(a.Bit, a.Unit, a.Version, a.Inverted) <
                                   std::tie(b.Bit, b.Unit, b.Version, b.Inverted);
                          });
    shared = std::move(kept);
  }
  return shared;
}

// Adds the paths of `more` to those of `into`.
void Join(Paths& into, Paths&& more) {
  for (Path& p : more) {
    if (p.empty()) {
      into = {Path{}};  // a path without guards holds every other
      return;
    }
    const bool known = std::any_of(into.begin(), into.end(), [&](const Path& q) {
      return std::equal(p.begin(), p.end(), q.begin(), q.end(), [](const Guard& a, const Guard& b) {
        return KeyOf(a) == KeyOf(b) && a.Inverted == b.Inverted;
      });
    });
    if (!known) into.push_back(std::move(p));
  }
  if (into.size() > kMaxPaths) into = {Shared(into)};
}

// The versions of the bits that guards may test: a write gives the bit a
// new one, a write of every bit gives all of them one. Versions are only
// compared bit by bit, so the other bits need none.
class Versions {
 public:
  void Follow(uint64_t bit) { Bits.At(bit, 0); }
  uint32_t Of(uint64_t bit) const { return std::max(Bits.Get(bit, 0), Everything); }
  void Write(uint64_t bit) {
    if (uint32_t* version = Bits.Find(bit)) *version = ++Last;
  }
  void WriteEverything() { Everything = ++Last; }

 private:
  KeyTable Bits;
  uint32_t Everything = 0, Last = 0;
};

}  // namespace

size_t GuardFlow::Add(const FlowStep& step) {
  const bool labelled = step.Kind_ == Kind::kLabel || step.Kind_ == Kind::kGoto || step.Kind_ == Kind::kGosub;
  uint32_t label = kNoLabel;
  if (labelled) {
    label = step.LabelNumber != kNoLabel ? step.LabelNumber : Labels.Id(step.Label);
    if (label >= LabelCount) LabelCount = label + 1;
  }
  const auto begin = static_cast<uint32_t>(Writes.size());
  for (uint64_t bit : step.WrittenBits) Writes.push_back(bit);
  Steps.push_back({step.Kind_, step.Rung_, step.Inverted, step.Steady, step.WritesAnything, label,
                   step.TestedBit, begin, static_cast<uint32_t>(Writes.size())});
  return Steps.size() - 1;
}

// Where each GOTO and GOSUB goes (its label's first definition) and where
// each JMP's block ends (its JME); kNone for the other statements and for a
// label never defined.
std::vector<size_t> GuardFlow::Targets() const {
  std::vector<size_t> firsts(LabelCount, kNone), targets(Steps.size(), kNone);
  size_t open_jmp = kNone;
  for (size_t s = 0; s < Steps.size(); ++s) {
    const Step& step = Steps[s];
    if (step.Kind_ == Kind::kLabel && firsts[step.Label] == kNone) firsts[step.Label] = s;
    if (step.Kind_ == Kind::kJmp) open_jmp = s;
    if (step.Kind_ == Kind::kJme && open_jmp != kNone) targets[std::exchange(open_jmp, kNone)] = s;
  }
  for (size_t s = 0; s < Steps.size(); ++s)
    if (Steps[s].Kind_ == Kind::kGoto || Steps[s].Kind_ == Kind::kGosub) targets[s] = firsts[Steps[s].Label];
  return targets;
}

// Whether the code of each unit (the main program, then each stretch after
// an END up to the next) runs at most once in a scan: it is entered from one
// place only, and that place runs at most once and lies in no GOTO loop.
std::vector<bool> GuardFlow::SingleRuns(const std::vector<uint32_t>& units,
                                        const std::vector<size_t>& targets, const std::vector<bool>& in_loop,
                                        uint32_t unit_count) const {
  std::vector<std::vector<size_t>> entries(unit_count);
  entries[0].push_back(kFirmware);
  for (size_t s = 0; s < Steps.size(); ++s) {
    const size_t target = targets[s];
    if (target == kNone) continue;
    if (Steps[s].Kind_ == Kind::kGosub || units[target] != units[s]) entries[units[target]].push_back(s);
  }
  // Each unit depends on the one unit it is entered from: follow that chain
  // to its end, and give the whole chain its answer.
  enum : int8_t { kUnknown, kVisiting, kOnce, kMore };
  std::vector<int8_t> state(unit_count, kUnknown);
  std::vector<uint32_t> chain;
  for (uint32_t u = 0; u < unit_count; ++u) {
    chain.clear();
    int8_t answer = kMore;
    for (uint32_t v = u;;) {
      if (state[v] != kUnknown) {
        answer = state[v] == kVisiting ? int8_t{kMore} : state[v];
        break;
      }
      state[v] = kVisiting;
      chain.push_back(v);
      if (entries[v].size() != 1) break;
      const size_t from = entries[v][0];
      if (from == kFirmware) {
        answer = kOnce;
        break;
      }
      if (in_loop[from]) break;
      v = units[from];
    }
    for (uint32_t v : chain) state[v] = answer;
  }
  std::vector<bool> once(unit_count);
  for (uint32_t u = 0; u < unit_count; ++u) once[u] = state[u] == kOnce;
  return once;
}

// What a call of each unit can write: its own writes and those of the units
// it calls. A unit that jumps out of itself, or calls itself through others,
// can write anything.
std::vector<GuardFlow::Summary> GuardFlow::Summaries(const std::vector<uint32_t>& units,
                                                     const std::vector<size_t>& targets,
                                                     uint32_t unit_count) const {
  std::vector<Summary> summaries(unit_count);
  std::vector<std::vector<uint32_t>> calls(unit_count);
  std::vector<bool> called(unit_count);
  for (size_t s = 0; s < Steps.size(); ++s)
    if (Steps[s].Kind_ == Kind::kGosub && targets[s] != kNone) called[units[targets[s]]] = true;
  auto tidy = [](Summary& s) {
    std::sort(s.Bits.begin(), s.Bits.end());
    s.Bits.erase(std::unique(s.Bits.begin(), s.Bits.end()), s.Bits.end());
    if (s.Bits.size() > kMaxSummaryBits) s.Anything = true;
    if (s.Anything) s.Bits.clear();
  };
  for (size_t s = 0; s < Steps.size(); ++s) {
    const Step& step = Steps[s];
    Summary& own = summaries[units[s]];
    own.Anything = own.Anything || step.WritesAnything;
    // Only what a call reaches is asked for, and a long list is cut short.
    if (called[units[s]] && !own.Anything) {
      own.Bits.insert(own.Bits.end(), Writes.begin() + step.WritesBegin, Writes.begin() + step.WritesEnd);
      if (own.Bits.size() > 4 * kMaxSummaryBits) tidy(own);
    }
    const size_t target = targets[s];
    if (target == kNone) continue;
    if (step.Kind_ == Kind::kGosub) calls[units[s]].push_back(units[target]);
    else if (units[target] != units[s]) own.Anything = true;  // a GOTO or JMP out of the unit
  }
  // Depth first over the calls, without recursion: a unit is complete once
  // every unit it calls is.
  enum : uint8_t { kNew, kOpen, kDone };
  std::vector<uint8_t> state(unit_count, kNew);
  std::vector<std::pair<uint32_t, size_t>> stack;  // unit, next call to follow
  for (uint32_t root = 0; root < unit_count; ++root) {
    if (state[root] != kNew) continue;
    stack.push_back({root, 0});
    state[root] = kOpen;
    while (!stack.empty()) {
      auto& [u, next] = stack.back();
      if (next < calls[u].size()) {
        const uint32_t callee = calls[u][next++];
        if (state[callee] == kOpen) summaries[u].Anything = true;  // a call cycle
        if (state[callee] == kNew) {
          state[callee] = kOpen;
          stack.push_back({callee, 0});
        }
        continue;
      }
      Summary& mine = summaries[u];
      for (uint32_t callee : calls[u]) {
        const Summary& theirs = summaries[callee];
        mine.Anything = mine.Anything || theirs.Anything;
        if (!mine.Anything) mine.Bits.insert(mine.Bits.end(), theirs.Bits.begin(), theirs.Bits.end());
      }
      tidy(mine);
      state[u] = kDone;
      stack.pop_back();
    }
  }
  return summaries;
}

void GuardFlow::Run(const std::vector<size_t>& watched) {
  const std::vector<size_t> targets = Targets();
  // The units, and what is entered from behind: a GOTO back is a loop, whose
  // code may run again; a label reached from behind has paths not yet seen.
  std::vector<uint32_t> units(Steps.size());
  uint32_t unit = 0;
  for (size_t s = 0; s < Steps.size(); ++s) {
    units[s] = unit;
    if (Steps[s].Kind_ == Kind::kEnd) ++unit;
  }
  const uint32_t unit_count = unit + 1;
  std::vector<bool> from_behind(Steps.size()), in_loop(Steps.size());
  std::vector<int> loop_depth(Steps.size() + 1);
  for (size_t s = 0; s < Steps.size(); ++s) {
    const Step& step = Steps[s];
    const size_t target = targets[s];
    if (target == kNone || target > s) continue;
    from_behind[target] = true;
    if (step.Kind_ == Kind::kGoto) ++loop_depth[target], --loop_depth[s + 1];
  }
  for (int depth = 0, s = 0; s < static_cast<int>(Steps.size()); ++s)
    in_loop[s] = (depth += loop_depth[s]) > 0;
  const std::vector<bool> once = SingleRuns(units, targets, in_loop, unit_count);
  const std::vector<Summary> summaries = Summaries(units, targets, unit_count);

  std::vector<bool> first_definition(Steps.size());
  for (size_t s = 0; s < Steps.size(); ++s)
    if (targets[s] != kNone && Steps[s].Kind_ != Kind::kJmp) first_definition[targets[s]] = true;
  std::vector<bool> watch(Steps.size());
  for (size_t s : watched)
    if (s < Steps.size()) watch[s] = true;
  Versions versions;
  for (const Step& step : Steps)
    if (step.Rung_ == FlowStep::Rung::kStarted) versions.Follow(step.TestedBit);
  std::unordered_map<size_t, Paths> arriving;  // at a label's first definition, from jumps ahead of it
  Paths now{Path{}};                           // the scan starts on one path without guards
  Paths skipping;                              // the paths that skip the open JMP block
  std::optional<Guard> rung;
  Reaching.clear();
  Reached.clear();
  bool moved = true;  // `now` may differ from Reached.back(): only a plain step leaves it
  for (size_t s = 0; s < Steps.size(); ++s) {
    const Step& step = Steps[s];
    const size_t target = targets[s];
    if (step.Kind_ != Kind::kPlain) moved = true;
    switch (step.Kind_) {
      case Kind::kLabel:
        if (first_definition[s]) {
          if (from_behind[s]) {
            now = {Path{}};
          } else if (auto it = arriving.find(s); it != arriving.end()) {
            Join(now, std::move(it->second));
            arriving.erase(it);
          }
        }
        rung.reset();
        break;
      case Kind::kGoto:
        if (target != kNone && target > s) Join(arriving[target], Passing(now, rung));
        Pass(now, Opposite(rung));
        break;
      case Kind::kGosub:
        if (target != kNone && target > s) Join(arriving[target], Passing(now, rung));
        rung.reset();
        break;
      case Kind::kJmp:
        skipping = Passing(now, rung);
        Pass(now, Opposite(rung));
        break;
      case Kind::kJme:
        Join(now, std::move(skipping));
        skipping.clear();
        rung.reset();
        break;
      case Kind::kEnd:
        now.clear();
        rung.reset();
        break;
      case Kind::kPlain: break;
    }
    if (step.Rung_ == FlowStep::Rung::kStarted && step.Steady && once[units[s]] && !in_loop[s])
      rung = Guard{step.TestedBit, versions.Of(step.TestedBit), units[s], step.Inverted};
    else if (step.Rung_ != FlowStep::Rung::kKept) rung.reset();
    if (watch[s]) {
      // Watched statements in a row mostly share their paths: one copy for them.
      if (moved) Reached.push_back(now), moved = false;
      Reaching[s] = static_cast<uint32_t>(Reached.size() - 1);
    }
    // The statement's writes, after the test of its own bit (LD reads first).
    if (step.WritesAnything) versions.WriteEverything();
    for (uint32_t i = step.WritesBegin; i < step.WritesEnd; ++i) versions.Write(Writes[i]);
    if (step.Kind_ == Kind::kGosub) {
      if (target == kNone || summaries[units[target]].Anything) versions.WriteEverything();
      else
        for (uint64_t bit : summaries[units[target]].Bits) versions.Write(bit);
    }
  }
}

bool GuardFlow::Exclusive(size_t a, size_t b) const {
  const auto pa = Reaching.find(a), pb = Reaching.find(b);
  if (pa == Reaching.end() || pb == Reaching.end()) return false;
  const Paths &a_paths = Reached[pa->second], &b_paths = Reached[pb->second];
  // A statement that no path known reaches may still run: it proves nothing.
  if (a_paths.empty() || b_paths.empty()) return false;
  for (const Path& p : a_paths)
    for (const Path& q : b_paths)
      if (!Contradict(p, q)) return false;
  return true;
}
