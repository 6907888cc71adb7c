// The syntax tree outline over long chains: a rule of N elements, and N rules, fully expanded,
// recounted (Update) and drawn scrolled to the end.
#include <benchmark/benchmark.h>

#include "model/GenerationState.h"
#include "workbench/SyntaxTreeView.h"

using namespace bramol;

namespace {

// One rule whose body is N terminals, or N rules of one terminal each; RuleList is set.
void BuildTree(int N, bool OneLongRule) {
  ResetGenerationState();
  TRuleTree& Tree = GenState().Tree;
  TRuleNode* Previous = nullptr;
  auto Node = [&](const char* Name) { return Tree.NewNode(Name); };
  if (OneLongRule) {
    TRuleNode* Rule = Node("r");
    Rule->IsRule = 1;
    GenState().RuleList = Rule;
    for (int i = 0; i < N; ++i) {
      TRuleNode* e = Node("X");
      e->IsTerminal = 1;
      (Previous ? Previous->Next : Rule->Next) = e;
      Previous = e;
    }
  } else {
    for (int i = 0; i < N; ++i) {
      TRuleNode* Rule = Node("r");
      Rule->IsRule = 1;
      Rule->Next = Node("X");
      (Previous ? Previous->Alt : GenState().RuleList) = Rule;
      Previous = Rule;
    }
  }
}

void OutlineOfLongChain(benchmark::State& state, bool OneLongRule) {
  const int N = static_cast<int>(state.range(0));
  BuildTree(N, OneLongRule);
  TSyntaxOutline Outline(platform::TRect(0, 0, 28, 18), nullptr, nullptr, GenState().RuleList);
  Outline.ExpandAll(Outline.GetRoot());
  for (auto _ : state) {
    Outline.Update();
    Outline.ScrollTo(0, Outline.LineCount() - 18);
    Outline.Draw();
    benchmark::DoNotOptimize(Outline.LineCount());
  }
  state.SetItemsProcessed(state.iterations() * N);
  ResetGenerationState();
}

void OneRuleOfNElements(benchmark::State& state) {
  OutlineOfLongChain(state, true);
}
void NRules(benchmark::State& state) {
  OutlineOfLongChain(state, false);
}

} // namespace

BENCHMARK(OneRuleOfNElements)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(NRules)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
