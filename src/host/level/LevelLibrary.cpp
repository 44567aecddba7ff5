/*
 * Turns scene files, template files and the scene list into checked, shared data, and remembers
 * which asset names level data may use. Text goes through parseLevelJson and then a LevelParser
 * made for that one file; the parser calls back into templateNamed for a placed template, so
 * loading one scene can recurse through several files. Scenes and templates fetched by name are
 * cached once they parse, while a refused file leaves no entry and gives null with one error line.
 * Callers must pass a real error string, because the failure paths write straight through it.
 */
#include "host/level/LevelLibrary.h"

#include "host/core/TextFile.h"
#include "host/level/LevelNames.h"
#include "host/level/LevelParser.h"

namespace gm {

using level::escaped;
using level::inQuotes;
using level::Json;
using level::Refusal;

namespace {

// A level file's text, or false with one line: not there, not a regular file, past the size limit.
bool readFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    if (readTextFile(file, level::kMaxLevelFileBytes, out, error)) return true;
    *error = escaped(*error);  // the file's name is the player's, and may hold anything
    return false;
}

// Why a scene's name cannot be a file of assets/scenes ("" when it can). Scene names are the game's
// own ("Start New"), so spaces stay allowed; nothing may lead out of the folder.
std::string sceneNameProblem(std::string_view name) {
    // Each answer is a phrase that completes the caller's sentence "the scene name X ...", so new
    // checks should begin with a verb too.
    if (name.empty()) return "is empty";
    if (name.size() > level::kMaxSceneNameBytes)
        return "is longer than " + std::to_string(level::kMaxSceneNameBytes) + " bytes";
    if (name.front() == '.') return "begins with \".\"";
    // The length 3 is given because the set holds a NUL: built from the bare literal, the view
    // would end before it and a NUL in a name would pass.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return "has \"/\", \"\\\" or a NUL";
    return {};
}

}  // namespace

// ---- the library ---------------------------------------------------------------------------------

LevelLibrary::LevelLibrary(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

bool LevelLibrary::loadSceneList(std::string* error) {
    const std::filesystem::path file = assetsDir_ / "scenes" / "index.json";
    std::string text;
    // The list is optional to no one here: an unreadable file fails the load and leaves the
    // previous sceneList_ as it was.
    if (!readFile(file, text, error)) return false;
    const std::optional<Json> doc = level::parseLevelJson(text, file.string(), error);
    if (!doc) return false;
    const std::string name = escaped(file.string());
    // The order of the three tests matters: [] on a const JSON object requires the key to exist,
    // so contains() has to come first.
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        *error = name + ": expects {\"scenes\": [names in build order]}";
        return false;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "scenes" && it.key() != level::kNoteKey) {
            *error = name + ": unknown key " + inQuotes(it.key());
            return false;
        }
    // Names are gathered aside and moved into sceneList_ only after the last one passes, so a bad
    // entry halfway never leaves a half-replaced list.
    std::vector<std::string> names;
    for (const Json& n : (*doc)["scenes"]) {
        if (!n.is_string()) {
            *error = name + ": every scene name must be a string";
            return false;
        }
        // Only the form of the name is checked here, not whether its scene file exists; that shows
        // when scene() reads it.
        if (const std::string problem = sceneNameProblem(n.get_ref<const std::string&>()); !problem.empty()) {
            *error = name + ": the scene name " + inQuotes(n.get_ref<const std::string&>()) + " " + problem;
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    sceneList_ = std::move(names);
    return true;
}

int LevelLibrary::buildIndexOf(std::string_view sceneName) const {
    // The build index is the zero-based place in the list. A name listed twice answers with its
    // first place.
    for (std::size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> LevelLibrary::sceneNameAt(int buildIndex) const {
    // With three scenes listed, 0 to 2 give a name, while -1 and 3 give nullopt.
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= sceneList_.size()) return std::nullopt;
    return sceneList_[static_cast<std::size_t>(buildIndex)];
}

namespace {

// The shared frame of both parse functions: it owns the JSON document for the whole call of parse,
// which the parser relies on because it keeps pointers into it until its second pass. Exceptions
// from the parser end here as one error line and a null result.
template <class Parse>
std::shared_ptr<const Template> parseDocument(std::string_view text, const std::string& fileName,
                                              std::string* error, Parse&& parse) {
    const std::optional<Json> doc = level::parseLevelJson(text, fileName, error);
    if (!doc) return nullptr;
    try {
        return parse(*doc);
    } catch (const Refusal& r) {
        *error = r.line;
    } catch (const std::exception& e) {  // not expected: every value's kind is checked before it is read
        *error = escaped(fileName) + ": " + escaped(e.what());
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<const Template> LevelLibrary::parseScene(std::string_view text, const std::string& fileName,
                                                         std::string* error) {
    // The template is named after the file without folder or extension: "Start New.json" gives
    // "Start New".
    std::string name = std::filesystem::path(fileName).stem().string();
    return parseDocument(text, fileName, error, [&](const Json& doc) {
        // A fresh parser for each file keeps ids, object indexes and the part count separate,
        // while the library passed along lets placed templates come from the shared cache.
        level::LevelParser parser(*this, fileName);
        return std::make_shared<const Template>(name, parser.parseScene(doc));
    });
}

TemplateRef LevelLibrary::parseTemplate(std::string_view text, const std::string& fileName,
                                        std::string* error) {
    // Nothing is cached at this level and loadingTemplates_ is not touched; both are the work of
    // templateNamed.
    std::string name = std::filesystem::path(fileName).stem().string();
    return parseDocument(text, fileName, error, [&](const Json& doc) {
        level::LevelParser parser(*this, fileName);
        return std::make_shared<const Template>(name, parser.parseTemplate(doc));
    });
}

// Reads any path, without the name check and the cache that scene() adds. Parse errors name the
// file without its folder.
std::shared_ptr<const Template> LevelLibrary::sceneFile(const std::filesystem::path& file,
                                                        std::string* error) {
    std::string text;
    if (!readFile(file, text, error)) return nullptr;
    return parseScene(text, file.filename().string(), error);
}

std::shared_ptr<const Template> LevelLibrary::scene(std::string_view name, std::string* error) {
    // The cache is asked first, and only names that passed the check below ever get into it.
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    if (const std::string problem = sceneNameProblem(name); !problem.empty()) {
        *error = "the scene name " + inQuotes(name) + " " + problem;
        return nullptr;
    }
    auto parsed = sceneFile(assetsDir_ / "scenes" / (std::string(name) + ".json"), error);
    // Only a success is stored, so a file that was refused is read again on the next request and a
    // corrected one is picked up without a restart.
    if (parsed) scenes_.emplace(std::string(name), parsed);
    return parsed;
}

TemplateRef LevelLibrary::templateNamed(std::string_view name, std::string* error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (const std::string problem = level::templateNameProblem(name); !problem.empty()) {
        *error = inQuotes(name) + " is not a template name: it " + problem;
        return nullptr;
    }
    const std::string key(name);
    // A template enters templates_ only after it has parsed, so one still being read cannot be
    // answered from the cache above. If A places B and B places A, the set holds A and B when A is
    // asked for again, and the load is refused instead of recursing without end.
    if (loadingTemplates_.count(key)) {
        *error = "template " + inQuotes(key) + " contains itself";
        return nullptr;
    }
    // The set holds one name for each template file now being read, so its size is the current
    // nesting: with 32 open, a 33rd is refused.
    if (loadingTemplates_.size() >= level::kMaxTemplateNesting) {
        *error = "templates are placed within templates more than " +
                 std::to_string(level::kMaxTemplateNesting) + " files deep, the most a level may";
        return nullptr;
    }
    const std::filesystem::path file = assetsDir_ / "templates" / (key + ".json");
    std::string text;
    if (!readFile(file, text, error)) return nullptr;
    // The name must be in the set before parsing, since the parser may call this method again for
    // templates placed inside. It is taken out on success and refusal alike, because parseTemplate
    // reports a refusal as null instead of throwing; a name left behind would make later loads
    // fail as self-containing.
    loadingTemplates_.insert(key);
    TemplateRef parsed = parseTemplate(text, file.filename().string(), error);
    loadingTemplates_.erase(key);
    if (parsed) templates_.emplace(key, parsed);
    return parsed;
}

void LevelLibrary::registerAsset(const std::string& kind, const std::string& name) {
    // Registering the same name twice changes nothing, as each kind keeps a set.
    assets_[kind].insert(name);
}

bool LevelLibrary::hasAsset(const AssetRef& asset) const {
    // Uses find rather than [], so asking about a kind nobody registered answers false and adds no
    // empty entry.
    auto it = assets_.find(asset.kind);
    return it != assets_.end() && it->second.count(asset.name) > 0;
}

void LevelLibrary::releaseUnused() {
    // A template held by a parsed scene or by a live component's field is still in use, so scenes go
    // first, then templates until none more falls free (templates hold templates).
    std::erase_if(scenes_, [](const auto& entry) { return entry.second.use_count() == 1; });
    // A count of 1 means that only this map holds the template. Passes repeat because map order is
    // not holding order: if "Zombie" holds "Arm", the first pass meets "Arm" at count 2 and keeps
    // it, then erases "Zombie", and the second pass finds "Arm" at 1.
    for (bool again = true; again;) {
        again = false;
        for (auto it = templates_.begin(); it != templates_.end();) {
            if (it->second.use_count() == 1) {
                it = templates_.erase(it);
                again = true;
            } else {
                ++it;
            }
        }
    }
}

}  // namespace gm
