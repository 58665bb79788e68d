#include "data/archive/huffman_tree.h"

#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace archive {

HuffmanTree BuildHuffmanTree(const HuffmanWeights& weights) {
  HuffmanTree tree{};
  // Parentless nodes ordered by weight, then index: the smallest pair is the
  // lightest node, the lower index on equal weights. A new inner node has a
  // higher index than any node before it, as in a scan in index order.
  using Orphan = std::pair<uint64_t, int>;
  std::priority_queue<Orphan, std::vector<Orphan>, std::greater<Orphan>> orphans;
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    tree[symbol].weight = weights[symbol];
    orphans.emplace(tree[symbol].weight, symbol);
  }
  for (int next = kHuffmanSymbols; next < kHuffmanNodes; ++next) {
    const int first = orphans.top().second;
    orphans.pop();
    const int second = orphans.top().second;
    orphans.pop();
    tree[next].weight = tree[first].weight + tree[second].weight;
    tree[next].child[0] = first;
    tree[next].child[1] = second;
    tree[first].parent = next;
    tree[second].parent = next;
    orphans.emplace(tree[next].weight, next);
  }
  return tree;
}

}  // namespace archive
