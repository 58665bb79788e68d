// The names of types, items and data entries.
#include "catalogue/message_catalog.h"
#include "data/database.h"

namespace {

// Nested data-name look-ups deeper than this are a loop of sources.
constexpr int32_t DATA_NAME_MAX_DEPTH = 50;

std::string NoData() { return GetCatalogText("×NoData"); }

// The sign is tested before the cast, as a negative index would become a huge size_t.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

std::string Vizu_Database::GetTypeName(int32_t type) const {
  const DbTypeDef* definition = FindTypeDef(type);
  return definition ? definition->typeName : NoData();
}

std::string Vizu_Database::GetItemName(int32_t type, int32_t item) const {
  const DbTypeDef* definition = FindTypeDef(type);
  if (!definition || !InRange(item, definition->itemNames.size())) return NoData();
  return definition->itemNames[static_cast<size_t>(item)];
}

std::string Vizu_Database::GetDataName(int32_t type, int32_t data, int32_t depth) const {
  // Every hop to another type adds one to the depth, so a ring of sources ends in this text
  // instead of endless recursion.
  if (depth > DATA_NAME_MAX_DEPTH) return GetCatalogText("×LoopError");
  const DbTypeDef* definition = FindTypeDef(type);
  // The type's own definition bounds the entry number even when the names come from elsewhere.
  if (!definition || !InRange(data, definition->dataNames.size())) return NoData();
  // A definition without type data names its entries by the definition.
  const int32_t source =
      InRange(type, types.size()) ? types[static_cast<size_t>(type)].dataNameSource : DB_NAMES_FROM_DEFINITION;

  if (source == DB_NAMES_FROM_DEFINITION) return definition->dataNames[static_cast<size_t>(data)];
  if (source == DB_NAMES_FROM_FIRST_TEXT) {
    // A missing entry or one without texts gives an empty name, not the no-data text.
    const DbDataEntry* entry = FindEntry(type, data);
    return entry && !entry->stringValues.empty() ? std::string(entry->stringValues[0]) : std::string();
  }
  if (source == DB_NAMES_AS_EARLIER_TYPE) {
    // Walks back past neighbours that also borrow: if types 4 and 5 both do, type 5 takes its
    // names from type 3, in a single hop of depth.
    int32_t target = type - 1;
    while (target >= 0 && InRange(target, types.size()) &&
           types[static_cast<size_t>(target)].dataNameSource == DB_NAMES_AS_EARLIER_TYPE)
      --target;
    const DbTypeDef* targetDefinition = FindTypeDef(target);
    if (!targetDefinition || !InRange(data, targetDefinition->dataNames.size())) return NoData();
    return GetDataName(target, data, depth + 1);
  }
  if (source >= DB_NAMES_FROM_SYSTEM_DB && source < DB_NAMES_FROM_VARIABLE_DB + 10000) {
    // The ten-thousands pick the link in DbLink order and the rest is the type: 20003 gives link
    // 1, the user database, and type 3.
    const Vizu_Database* linked = links[static_cast<size_t>(source / 10000 - 1)];
    if (!linked) return std::string();
    const int32_t target = source % 10000;
    const DbTypeDef* targetDefinition = linked->FindTypeDef(target);
    if (!targetDefinition || !InRange(data, targetDefinition->dataNames.size())) return NoData();
    // A target with this same source number points at itself, so it is answered at once; longer
    // rings are left to the depth limit.
    if (InRange(target, linked->types.size()) && linked->types[static_cast<size_t>(target)].dataNameSource == source)
      return NoData();
    return linked->GetDataName(target, data, depth + 1);
  }
  return std::string();
}
