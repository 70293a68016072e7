#include "corpus.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "process.hpp"

namespace {

std::vector<std::string> split_on(const std::string& line, char sep) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = line.find(sep, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> split_answers(const std::string& column) {
    if (column.empty()) return {};
    return split_on(column, '|');
}

std::vector<corpus_entry> load_corpus_answers() {
    std::vector<corpus_entry> entries;
    std::ifstream in(corpus_dir() + "/answers.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) { header = false; continue; }
        if (line.empty()) continue;
        std::vector<std::string> f = split_on(line, '\t');
        f.resize(4);
        entries.push_back({f[0], split_answers(f[1]), f[2], f[3]});
    }
    return entries;
}

const corpus_entry* corpus_answers_of(const std::string& file) {
    static const std::vector<corpus_entry> entries = load_corpus_answers();
    for (const auto& e : entries)
        if (e.file == file) return &e;
    return nullptr;
}

const corpus_entry* deterministic_answers(const std::string& file) {
    const corpus_entry* e = corpus_answers_of(file);
    return e && e->status == "ok" ? e : nullptr;
}

std::string run_program_in_interpreter(const std::string& dir, const std::string& file,
                                       const std::vector<std::string>& answers) {
    // Rows marked ok finish in a few seconds on an idle machine; the cap only stops a
    // runaway copy, and is wide because a loaded machine (a CI runner with every test
    // running at once) can be ten times slower, and a run cut short looks like a
    // program that behaves differently.
    return run_in_interpreter(dir, file, answers, 150);
}

std::string normalize_interpreter_output(const std::string& out) {
    std::string text;
    text.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) text += out[i];
    return text;
}

std::vector<std::string> corpus_program_names(const std::string& form) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_dir() + "/" + form))
        if (entry.path().extension() == ".BAS") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
