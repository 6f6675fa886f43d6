/*
 * Parses JSON with a callback that aborts by exception at the first container nested too deep.
 */
#include "core/routines/bounded_json.h"

#include <nlohmann/json.hpp>

namespace {
struct TTooDeep {};
}  // namespace

nlohmann::json ParseBoundedJSON(const char* begin, const char* end, int maxDepth) {
  using nlohmann::json;
  // With maxDepth 1, [1] passes at depth 0 and [[1]] throws at depth 1.
  const json::parser_callback_t limitDepth = [maxDepth](int depth, json::parse_event_t event, json&) {
    // depth counts the containers around the one that starts.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= maxDepth)
      throw TTooDeep{};
    return true;
  };
  try {
    // The false makes syntax errors return a discarded value instead of throwing.
    return json::parse(begin, end, limitDepth, false);
  } catch (const TTooDeep&) {
    return json(json::value_t::discarded);
  }
}
