// Checks a state dump (and files a run wrote) against an expectation file, one check a line:
//   POINTER JSON              the value at the JSON pointer equals JSON (numbers within 1e-6); "." is the
//                             whole dump
//   size POINTER N            the array or object at POINTER has N entries
//   keys POINTER [..]         the object at POINTER has exactly these keys
//   png FILE WIDTH HEIGHT     FILE (relative to --dir) is a PNG picture of that size
//   has POINTER JSON          the array at POINTER holds an element that matches JSON (below)
//   count POINTER N JSON      the array at POINTER holds exactly N elements that match JSON
//   node JSON                 some node of the tree under /nodes (children included) matches JSON
//   nodes N JSON              exactly N nodes of that tree match JSON
//   in FILE CHECK             one of the checks above (not png) against FILE (relative to --dir), a dump
//                             the script wrote earlier with `dump FILE`: the state at a moment of the run
// An element matches an object when it holds each of the object's keys with a matching value (other keys
// are free; nested objects match the same way); any other JSON must be equal. So
//   count /audio 1 {"operation":"playEffect","file":"coin_fall.mp3"}
// counts the plays of one sound wherever they stand in the log.
// '#' lines and blank lines are skipped. Every failing check is printed; the exit status is 1 when any
// failed.
//
// Usage: dump_check --dump out.json --expect checks.txt [--dir DATA_DIR]
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool sameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameValue(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

uint32_t bigEndian(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// "" when the file is a PNG of that size, else what is wrong.
std::string checkPng(const std::string& path, uint32_t w, uint32_t h) {
    std::string bytes;
    if (!readFile(path, bytes)) return "cannot read " + path;
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return path + " is not a PNG file";
    const uint32_t fw = bigEndian(bytes, 16), fh = bigEndian(bytes, 20);
    if (fw != w || fh != h)
        return path + " is " + std::to_string(fw) + "x" + std::to_string(fh) + ", expected " +
               std::to_string(w) + "x" + std::to_string(h);
    return "";
}

// `v` holds every key of `want` with a matching value (objects), or equals it (anything else).
bool matches(const json& v, const json& want) {
    if (!want.is_object()) return sameValue(v, want);
    if (!v.is_object()) return false;
    for (auto it = want.begin(); it != want.end(); ++it)
        if (!v.contains(it.key()) || !matches(v[it.key()], it.value())) return false;
    return true;
}

size_t countMatches(const json& array, const json& want) {
    size_t n = 0;
    if (array.is_array())
        for (const json& e : array) n += matches(e, want) ? 1 : 0;
    return n;
}

size_t countNodes(const json& node, const json& want) {
    if (!node.is_object()) return 0;
    size_t n = matches(node, want) ? 1 : 0;
    if (node.contains("children"))
        for (const json& child : node["children"]) n += countNodes(child, want);
    return n;
}

const json* at(const json& root, const std::string& pointer, std::string& problem) {
    try {
        const json::json_pointer p(pointer == "." ? std::string() : pointer);
        if (!root.contains(p)) {
            problem = "nothing at " + pointer;
            return nullptr;
        }
        return &root.at(p);
    } catch (const json::exception& e) {
        problem = "bad pointer " + pointer + ": " + e.what();
        return nullptr;
    }
}

// A value, size, keys, has, count, node or nodes check of `root`; "" when it holds, else what is wrong.
std::string checkValue(const json& root, const std::string& head, const std::string& rest) {
    std::string problem;
    if (head == "has" || head == "count") {
        std::istringstream a(rest);
        std::string pointer;
        a >> pointer;
        size_t want = 1;
        if (head == "count") a >> want;
        std::string pattern;
        std::getline(a, pattern);
        const json p = json::parse(pattern);
        if (const json* v = at(root, pointer, problem)) {
            if (!v->is_array()) {
                problem = pointer + " is not an array";
            } else {
                const size_t n = countMatches(*v, p);
                if (head == "has" ? n == 0 : n != want)
                    problem = pointer + " holds " + std::to_string(n) + " elements matching " + p.dump() +
                              (head == "has" ? ", expected some" : ", expected " + std::to_string(want));
            }
        }
    } else if (head == "node" || head == "nodes") {
        std::istringstream a(rest);
        size_t want = 1;
        if (head == "nodes") a >> want;
        std::string pattern;
        std::getline(a, pattern);
        const json p = json::parse(pattern);
        const size_t n = root.contains("nodes") ? countNodes(root["nodes"], p) : 0;
        if (head == "node" ? n == 0 : n != want)
            problem = std::to_string(n) + " nodes match " + p.dump() +
                      (head == "node" ? ", expected some" : ", expected " + std::to_string(want));
    } else if (head == "size" || head == "keys") {
        std::istringstream a(rest);
        std::string pointer;
        a >> pointer;
        std::string expected;
        std::getline(a, expected);
        if (const json* v = at(root, pointer, problem)) {
            if (head == "size") {
                const size_t n = std::stoul(expected);
                if (v->size() != n)
                    problem = pointer + " has " + std::to_string(v->size()) + " entries, expected " +
                              std::to_string(n);
            } else {
                std::set<std::string> want, have;
                for (const auto& k : json::parse(expected)) want.insert(k.get<std::string>());
                if (v->is_object())
                    for (auto it = v->begin(); it != v->end(); ++it) have.insert(it.key());
                if (want != have) problem = pointer + " has the keys " + json(have).dump();
            }
        }
    } else {
        const json expected = json::parse(rest);
        if (const json* v = at(root, head, problem))
            if (!sameValue(*v, expected))
                problem = head + " is " + v->dump() + ", expected " + expected.dump();
    }
    return problem;
}

// A dump the run wrote, read once; nullptr (with the problem) when it cannot be read.
const json* loadDump(const std::string& path, std::map<std::string, json>& cache, std::string& problem) {
    auto it = cache.find(path);
    if (it != cache.end()) return &it->second;
    std::string text;
    if (!readFile(path, text)) {
        problem = "cannot read " + path;
        return nullptr;
    }
    try {
        return &cache.emplace(path, json::parse(text)).first->second;
    } catch (const json::exception& e) {
        problem = path + " is not JSON: " + e.what();
        return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dumpPath, expectPath, dir = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--dump")
            dumpPath = argv[i + 1];
        else if (opt == "--expect")
            expectPath = argv[i + 1];
        else if (opt == "--dir")
            dir = argv[i + 1];
    }
    if (expectPath.empty()) {
        std::fprintf(stderr, "usage: dump_check --dump out.json --expect checks.txt [--dir DATA_DIR]\n");
        return 2;
    }
    std::string expectText, dumpText;
    if (!readFile(expectPath, expectText)) {
        std::fprintf(stderr, "dump_check: cannot read %s\n", expectPath.c_str());
        return 2;
    }
    json dump;
    if (!dumpPath.empty()) {
        if (!readFile(dumpPath, dumpText)) {
            std::fprintf(stderr, "dump_check: cannot read the dump %s\n", dumpPath.c_str());
            return 1;
        }
        try {
            dump = json::parse(dumpText);
        } catch (const json::exception& e) {
            std::fprintf(stderr, "dump_check: %s is not JSON: %s\n", dumpPath.c_str(), e.what());
            return 1;
        }
    }

    std::map<std::string, json> others;
    int failures = 0, checks = 0;
    std::istringstream lines(expectText);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string head;
        words >> head;
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
        std::string problem;
        ++checks;
        try {
            if (head == "png") {
                // The file name may hold blanks: the size is the last two words.
                const size_t hAt = rest.find_last_of(' ');
                const size_t wAt = rest.find_last_of(' ', hAt - 1);
                if (hAt == std::string::npos || wAt == std::string::npos || hAt == 0)
                    throw std::runtime_error("expected: png FILE WIDTH HEIGHT");
                const std::string file = rest.substr(0, wAt);
                const uint32_t w = static_cast<uint32_t>(std::stoul(rest.substr(wAt + 1, hAt - wAt - 1)));
                const uint32_t h = static_cast<uint32_t>(std::stoul(rest.substr(hAt + 1)));
                problem = checkPng(file[0] == '/' ? file : dir + "/" + file, w, h);
            } else if (head == "in") {
                std::istringstream a(rest);
                std::string file, check;
                a >> file;
                std::getline(a, check);
                check.erase(0, check.find_first_not_of(" \t"));
                if (file.empty() || check.empty()) throw std::runtime_error("expected: in FILE CHECK");
                const json* other = loadDump(file[0] == '/' ? file : dir + "/" + file, others, problem);
                if (other) {
                    std::istringstream c(check);
                    std::string innerHead, innerRest;
                    c >> innerHead;
                    std::getline(c, innerRest);
                    innerRest.erase(0, innerRest.find_first_not_of(" \t"));
                    problem = checkValue(*other, innerHead, innerRest);
                    if (!problem.empty()) problem = file + ": " + problem;
                }
            } else {
                problem = checkValue(dump, head, rest);
            }
        } catch (const std::exception& e) {
            problem = std::string("cannot read this check: ") + e.what();
        }
        if (!problem.empty()) {
            ++failures;
            std::fprintf(stderr, "%s:%d: %s\n", expectPath.c_str(), lineNo, problem.c_str());
        }
    }
    std::printf("dump_check: %d of %d checks passed\n", checks - failures, checks);
    return failures == 0 ? 0 : 1;
}
