// Writes a deterministic English-like corpus: words from a fixed list drawn
// with a fixed seed, lines of 30 to 100 characters, sentences that start with
// a capital and end with a mark. Usage: make_corpus BYTES > corpus.txt
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view words[] = {
    "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on", "are", "as",
    "with", "his", "they", "at", "be", "this", "have", "from", "or", "one", "had", "by", "word", "but", "not",
    "what", "all", "were", "we", "when", "your", "can", "said", "there", "use", "an", "each", "which", "she",
    "do", "how", "their", "if", "will", "up", "other", "about", "out", "many", "then", "them", "these", "so",
    "some", "her", "would", "make", "like", "him", "into", "time", "has", "look", "two", "more", "write",
    "go", "see", "number", "no", "way", "could", "people", "my", "than", "first", "water", "been", "call",
    "who", "oil", "its", "now", "find", "long", "down", "day", "did", "get", "come", "made", "may", "part",
    "handwriting", "letter", "joined", "quickly", "brown", "fox", "jumps", "lazy", "dog", "zebra", "jazz",
};
constexpr std::string_view marks[] = {".", ".", ".", ",", ",", "!", "?", ";", ":"};

}  // namespace

int main(int argc, char** argv) {
    const long long target = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    std::mt19937 rng(20261218);  // mt19937 is specified exactly, so the corpus is the same everywhere
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    long long written = 0;
    bool sentence_start = true;
    while (written < target) {
        const std::size_t width = 30 + pick(71);
        std::string line;
        while (line.size() < width) {
            std::string word(words[pick(std::size(words))]);
            if (sentence_start) word[0] = static_cast<char>(word[0] - 'a' + 'A');
            sentence_start = false;
            if (pick(6) == 0) {
                const std::string_view mark = marks[pick(std::size(marks))];
                word += mark;
                sentence_start = mark != ",";
            }
            if (!line.empty()) line += ' ';
            line += word;
        }
        line.resize(std::min<std::size_t>(line.size(), 100));
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        written += static_cast<long long>(line.size());
    }
    return 0;
}
