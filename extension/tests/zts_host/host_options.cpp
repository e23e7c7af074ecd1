#include "host_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

bool option_value(const char* argument, const char* name, const char*& value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') {
        return false;
    }
    value = argument + length + 1;
    return true;
}

bool read_count(const char* text, long minimum, long& number) {
    char* end = nullptr;
    number = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && number >= minimum;
}

std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        if (comma > start) {
            items.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return items;
}

}  // namespace

int parse_host_options(int argc, char** argv, host_options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = nullptr;
        long number = 0;
        bool understood = true;
        if (option_value(argument, "--module", value)) {
            options.module = value;
        } else if (option_value(argument, "--work", value)) {
            options.work = value;
        } else if (option_value(argument, "--threads", value) && read_count(value, 1, number)) {
            options.threads = static_cast<int>(number);
        } else if (option_value(argument, "--requests", value) && read_count(value, 1, number)) {
            options.requests = static_cast<int>(number);
        } else if (option_value(argument, "--warmup", value) && read_count(value, 1, number)) {
            options.warmup = static_cast<int>(number);
        } else if (option_value(argument, "--churn-threads", value) &&
                   read_count(value, 0, number)) {
            options.churn_threads = static_cast<int>(number);
        } else if (option_value(argument, "--churn-requests", value) &&
                   read_count(value, 1, number)) {
            options.churn_requests = static_cast<int>(number);
        } else if (option_value(argument, "--resident-growth-kib", value) &&
                   read_count(value, 0, number)) {
            options.resident_growth_kib = number;
        } else if (option_value(argument, "--heap-growth-bytes", value) &&
                   read_count(value, 0, number)) {
            options.heap_growth_bytes = number;
        } else if (std::strcmp(argument, "--leak-canary") == 0) {
            options.leak_canary = true;
        } else {
            understood = false;
        }
        if (!understood) {
            std::printf("unknown or invalid argument: %s\n", argument);
            return -1;
        }
    }
    if (options.module.empty() || options.work.empty()) {
        std::printf("--module and --work are required\n");
        return -1;
    }
    if (options.warmup >= options.requests) {
        std::printf("--warmup must be below --requests\n");
        return -1;
    }
    return 0;
}

int read_run_grid(const std::string& path, run_grid& grid) {
    std::ifstream file(path);
    if (!file) {
        std::printf("cannot read %s\n", path.c_str());
        return -1;
    }
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "root") {
            grid.roots.push_back(value);
        } else if (name == "languages") {
            grid.languages = split_list(value);
        } else if (name == "domains") {
            grid.domains = split_list(value);
        } else if (name == "missing") {
            grid.missing = value;
        } else if (name == "preloaded") {
            grid.preloaded = split_list(value);
        } else if (name == "preload_domain") {
            grid.preload_domain = value;
        }
    }
    if (grid.roots.empty() || grid.languages.empty() || grid.domains.empty() ||
        grid.missing.empty() || grid.preloaded.empty() || grid.preload_domain.empty()) {
        std::printf("%s is incomplete\n", path.c_str());
        return -1;
    }
    return 0;
}
