#pragma once
// The strongly connected components of a graph, by Tarjan's method without recursion, so that
// a graph of any depth (a chain of 200,000 rules) is walked on a small stack.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bramol::analysis {

// The nodes are 0..Count-1; Edges(v) is a range of the nodes v leads to. The walk starts from
// each node for which IsRoot(v) holds and that no earlier walk reached, and calls Visit with
// each component (a std::vector<int>) as it is closed, in Tarjan's order.
template <class TEdges, class TIsRoot, class TVisit>
void ForEachComponent(std::size_t count, TEdges&& edges, TIsRoot&& isRoot, TVisit&& visit) {
  std::vector<int> index(count, -1), low(count, 0), stack, component;
  std::vector<char> onStack(count, 0);
  int clock = 0;
  struct TFrame {
    int Node;
    std::size_t Next;
  };
  std::vector<TFrame> frames;
  for (std::size_t root = 0; root < count; ++root) {
    if (index[root] >= 0 || !isRoot(root)) continue;
    frames.push_back({static_cast<int>(root), 0});
    index[root] = low[root] = clock++;
    stack.push_back(static_cast<int>(root));
    onStack[root] = 1;
    while (!frames.empty()) {
      TFrame& f = frames.back();
      const auto v = static_cast<std::size_t>(f.Node);
      const auto& out = edges(v);
      if (f.Next < static_cast<std::size_t>(std::end(out) - std::begin(out))) {
        const auto w = static_cast<std::size_t>(std::begin(out)[f.Next++]);
        if (index[w] < 0) {
          index[w] = low[w] = clock++;
          stack.push_back(static_cast<int>(w));
          onStack[w] = 1;
          frames.push_back({static_cast<int>(w), 0});
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) {
        const auto u = static_cast<std::size_t>(frames.back().Node);
        low[u] = std::min(low[u], low[v]);
      }
      if (low[v] != index[v]) continue;
      component.clear();
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[static_cast<std::size_t>(w)] = 0;
        component.push_back(w);
      } while (static_cast<std::size_t>(w) != v);
      visit(static_cast<const std::vector<int>&>(component));
    }
  }
}

} // namespace bramol::analysis
