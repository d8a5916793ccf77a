/*
 * Follows a path through the map of entries one component at a time, building the link-free path
 * as it goes. A link makes Resolve call itself on the link's target, with one hop count shared by
 * the whole walk, so a loop of links ends with nothing instead of endless recursion.
 */
#include "platform/simulated/simulated_file_tree.h"

#include <vector>

namespace tolvar {
namespace {

constexpr int kMostLinkHops = 40;  // as Linux allows

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t cut = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, cut - start);
    // Empty parts are dropped, so "/sub//a/" gives the same parts as "sub/a".
    if (!part.empty() && part != ".") parts.push_back(part);
    start = cut + 1;
  }
  return parts;
}

std::optional<std::string> Resolve(const SimulatedTree& tree, const std::string& path, int& hops) {
  const std::vector<std::string> parts = Components(path);
  std::string current;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "..") {
      // This works on the path already resolved, so ".." after a link leads to the parent of the
      // link's target; at the top it stays at the top.
      current = SimulatedParent(current);
      continue;
    }
    std::string candidate = current.empty() ? parts[i] : current + "/" + parts[i];
    auto found = tree.find(candidate);
    if (found == tree.end()) return std::nullopt;
    if (!found->second.linkTo.empty()) {
      if (++hops > kMostLinkHops) return std::nullopt;
      const std::optional<std::string> target = Resolve(tree, found->second.linkTo, hops);
      if (!target) return std::nullopt;
      candidate = *target;
      found = tree.find(candidate);
      if (found == tree.end()) return std::nullopt;
    }
    // After a link, `found` is the target's entry, so a link to a directory may stand in the
    // middle of a path.
    if (i + 1 < parts.size() && found->second.kind != EntryKind::kDirectory) return std::nullopt;
    current = candidate;
  }
  return current;
}

}  // namespace

std::optional<std::string> ResolveSimulatedPath(const SimulatedTree& tree,
                                                const std::string& path) {
  int hops = 0;
  return Resolve(tree, path, hops);
}

std::string SimulatedParent(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace tolvar
