/*
 * Turns the result of either hash search into a comparable, printable value, so that the fast and
 * the plain search can be checked against each other.
 */
#include "search_outcome.h"

#include "plain_hash_search.h"

namespace {

search_outcome outcome_of(bool found, const hash_table& table) {
    search_outcome o{};
    o.found = found;
    // After a failed search the table's contents mean nothing, so they are not read; the zeroed
    // outcome lets two failures compare equal.
    if (found) {
        o.function = table.function;
        // Slots past the chosen size are not part of the result.
        o.table.assign(table.slots, table.slots + table.function.size);
    }
    return o;
}

int32_t count_of(const std::vector<uint32_t>& rule_keys) {
    return static_cast<int32_t>(rule_keys.size());
}

}  // namespace

bool operator==(const search_outcome& x, const search_outcome& y) {
    const hash_function& f = x.function;
    const hash_function& g = y.function;
    return x.found == y.found && f.size == g.size && f.first_shift == g.first_shift &&
           f.second_shift == g.second_shift && f.semi_perfect == g.semi_perfect &&
           x.table == y.table;
}

std::ostream& operator<<(std::ostream& out, const search_outcome& o) {
    if (!o.found) return out << "no function";
    const hash_function& f = o.function;
    out << "size " << f.size << ", shifts " << f.first_shift << " and " << f.second_shift
        << (f.semi_perfect ? ", semi-perfect" : "") << ", table {" << std::hex;
    for (uint32_t slot : o.table) out << " 0x" << slot;
    // std::hex stays set on the stream, so decimal is restored for whatever is printed next.
    return out << std::dec << " }";
}

search_outcome fast_search(hash_search* search, const std::vector<uint32_t>& rule_keys) {
    hash_table table;
    bool found = find_hash_function(search, rule_keys.data(), count_of(rule_keys), &table);
    return outcome_of(found, table);
}

search_outcome plain_search(const std::vector<uint32_t>& rule_keys) {
    hash_table table;
    bool found = plain_find_hash_function(rule_keys.data(), count_of(rule_keys), &table);
    return outcome_of(found, table);
}
