#include "language_list.h"

#include <cstring>

#include "preload.h"

char* next_language(char*& cursor) {
    char* name = cursor;
    if (name == nullptr) return nullptr;
    char* comma = std::strchr(name, ',');
    if (comma == nullptr) {
        cursor = nullptr;
    } else {
        *comma = '\0';
        cursor = comma[1] == '\0' ? nullptr : comma + 1;
    }
    return name;
}

std::vector<char*> split_language_list(char* list) {
    std::vector<char*> names;
    char* cursor = list;
    while (char* name = next_language(cursor)) names.push_back(name);
    return names;
}
