#include "data/archive/huffman_tree.h"

namespace archive {

namespace {

// The parentless node of the smallest weight among the first `count`, other
// than `skip`; the lowest index wins on equal weights.
int LightestOrphan(const HuffmanTree& tree, int count, int skip) {
  int best = -1;
  for (int node = 0; node < count; ++node) {
    if (node == skip || tree[node].parent != -1) continue;
    if (best == -1 || tree[node].weight < tree[best].weight) best = node;
  }
  return best;
}

}  // namespace

HuffmanTree BuildHuffmanTree(const HuffmanWeights& weights) {
  HuffmanTree tree{};
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) tree[symbol].weight = weights[symbol];
  for (int next = kHuffmanSymbols; next < kHuffmanNodes; ++next) {
    const int first = LightestOrphan(tree, next, -1);
    const int second = LightestOrphan(tree, next, first);
    tree[next].weight = tree[first].weight + tree[second].weight;
    tree[next].child[0] = first;
    tree[next].child[1] = second;
    tree[first].parent = next;
    tree[second].parent = next;
  }
  return tree;
}

}  // namespace archive
