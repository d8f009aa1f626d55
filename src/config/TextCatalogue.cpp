/*
 * Keeps the program's texts in one global catalogue, an array indexed by id position. The ids come
 * in a fixed order: first those read from the catalogue file, then the program's own, which have
 * English defaults. A map built once turns an id name into its index. Load reads the file, decodes
 * it to UTF-8 and parses it with pugixml. For each id it takes the first element at the shallowest
 * nested config level and stores its character content, then fills fallbacks for empty entries.
 * Txt and TxtWith read from g_Text, so they see whatever the last Load or Clear left there.
 */
#include "config/TextCatalogue.h"

#include <cstdio>
#include <iterator>
#include <unordered_map>

#include "config/HtmlEntities.h"
#include "config/Log.h"
#include "config/XmlTextDecoder.h"
#include "platform/FileLookup.h"

// Its constructor runs Clear, so until a Load the own texts are English and every file-read id is
// empty.
CTextCatalogue g_Text;

namespace {

// Fallbacks for tc_gunname1 onward, in that order: entry g fills tc_gunname(g+1).
const char* const s_pszGunNames[] = {"M4", "AKM", "M16", "UMP9", "SCAR-L", "TOMPSON", "UZI"};
// Sizes both the tc_gunname id family and the fallback loop, so adding a name here adds an id as
// well.
constexpr int kGunNames = static_cast<int>(sizeof(s_pszGunNames) / sizeof(s_pszGunNames[0]));

// A catalogue is a few hundred short texts; anything this large is not one.
constexpr size_t kMaxFileSize = 64 * 1024 * 1024;

// Returned by reference for unknown ids and out-of-range indices, so callers never receive a
// dangling reference.
const std::string s_strEmpty;

// Appends ids numbered from 1, e.g. ("tc_msg%d", 3) adds tc_msg1, tc_msg2, tc_msg3; an id longer
// than 63 characters would be cut short by snprintf.
void AddFamily(std::vector<std::string>& ids, const char* pszFormat, int nCount) {
    for (int n = 1; n <= nCount; ++n) {
        char szId[64];
        std::snprintf(szId, sizeof(szId), pszFormat, n);
        ids.emplace_back(szId);
    }
}

// The order here fixes every id's index and the layout of m_Texts; inserting an id shifts all
// later indices and the own texts' base index.
std::vector<std::string> BuildIds() {
    std::vector<std::string> ids = {
        "tc_title",      "tc_mutex",      "tc_config",      "tc_exit",        "tc_version",
        "tc_web",        "tc_facebook",   "tc_twitter",     "tc_restore",     "tc_ok",
        "tc_cancel",     "tc_apply",      "tc_protitle",    "tc_proname",     "tc_tips2",
        "tc_macro",      "tc_macro_stop", "tc_macro_start", "tc_macro_list",  "tc_macro_key_list",
        "tc_macro_auto", "tc_macro_loop", "tc_macro_loop1", "tc_macro_loop2", "tc_macro_loop3"};
    // tc_macro_msg1..36 are separate ids of their own, read right after the loop texts.
    AddFamily(ids, "tc_macro_msg%d", 36);
    const char* const pszMore[] = {"tc_click",
                                   "tc_menu",
                                   "tc_middle",
                                   "tc_forward",
                                   "tc_back",
                                   "tc_scrollup",
                                   "tc_scrolldown",
                                   "tc_dclick",
                                   "tc_mac_def",
                                   "tc_key_off",
                                   "tc_combokey",
                                   "tc_media",
                                   "tc_snipe",
                                   "tc_reportsw",
                                   "tc_three",
                                   "tc_rgb",
                                   "tc_rgbsw",
                                   "tc_stroke",
                                   "tc_mdsw",
                                   "tc_titlt1",
                                   "tc_titlt2",
                                   "tc_dpi",
                                   "tc_dpiadd",
                                   "tc_dpisub",
                                   "tc_dpiloop",
                                   "tc_customkey",
                                   "tc_hz",
                                   "tc_keysnipe",
                                   "tc_keysnipe2",
                                   "tc_dpiaddmin",
                                   "tc_dpisubmin",
                                   "tc_mvl",
                                   "tc_mvr",
                                   "tc_fire",
                                   "tc_fire1",
                                   "tc_fire2",
                                   "tc_fire3",
                                   "tc_PL",
                                   "tc_stop",
                                   "tc_pre_media",
                                   "tc_next_media",
                                   "tc_vol_up",
                                   "tc_vol_dw",
                                   "tc_mute",
                                   "tc_kbmedia_stop",
                                   "tc_kbmedia_search",
                                   "tc_kbmedia_mail",
                                   "tc_kbmedia_main",
                                   "tc_kbmedia_explore",
                                   "tc_kbmedia_cal",
                                   "tc_kbmedia_refresh",
                                   "tc_kbmedia_favor",
                                   "tc_kbmedia_msel"};
    // Appends the list right after the tc_macro_msg family, keeping the order the comment above
    // describes.
    ids.insert(ids.end(), std::begin(pszMore), std::end(pszMore));
    AddFamily(ids, "tc_chiji%d", 20);
    AddFamily(ids, "tc_msg%d", 30);
    AddFamily(ids, "tc_ms%d", 21);
    AddFamily(ids, "tc_kb%d", 7);
    AddFamily(ids, "tc_ms_led%d", 15);
    AddFamily(ids, "tc_ms2_led%d", 15);
    AddFamily(ids, "tc_ms3_led%d", 10);
    AddFamily(ids, "tc_kb_led%d", 17);
    AddFamily(ids, "tc_pad_led%d", 15);
    AddFamily(ids, "tc_game_mode%d", 10);
    AddFamily(ids, "tc_adv_str%d", 10);
    AddFamily(ids, "tc_bullet%d", 20);
    AddFamily(ids, "tc_hw%d", 4);
    ids.insert(ids.end(), {"tc_brightness", "tc_speed", "tc_direct"});
    AddFamily(ids, "tc_sys_str%d", 5);
    AddFamily(ids, "tc_ex%d", 6);
    // Created last among the file-read ids, so it follows every other family.
    AddFamily(ids, "tc_gunname%d", kGunNames);
    return ids;
}

// Built on the first lookup and kept for the process. The keys are views into the static vectors
// and OwnText ids, so those must outlive the map, which their static storage ensures.
const std::unordered_map<std::string_view, int>& IdIndexMap() {
    static const std::unordered_map<std::string_view, int> s_Map = [] {
        std::unordered_map<std::string_view, int> map;
        const std::vector<std::string>& ids = TextIds();
        for (size_t i = 0; i < ids.size(); ++i)
            map.emplace(ids[i], static_cast<int>(i));
        // Own ids are numbered after the file-read ids: with N file ids, tc_lx_minimise gets index
        // N. emplace keeps the first index if a name repeats.
        const std::vector<OwnText>& own = OwnTexts();
        for (size_t i = 0; i < own.size(); ++i)
            map.emplace(own[i].pszId, static_cast<int>(ids.size() + i));
        return map;
    }();
    return s_Map;
}

// The size m_Texts is given by Clear, and the bound LoadFromBytes writes up to.
size_t AllIdCount() {
    return TextIds().size() + OwnTexts().size();
}

// Parsing keeps references as written (entities are decoded by CharacterContent, which
// knows the HTML names) and keeps white space; comments, processing instructions and the
// document type declaration are recognised and dropped.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_ws_pcdata;

} // namespace

// Built once on first use; thread-safe initialisation follows from function-local statics.
const std::vector<std::string>& TextIds() {
    static const std::vector<std::string> s_Ids = BuildIds();
    return s_Ids;
}

// Each entry pairs an id with the English text ApplyOwnEnglish puts in place when the catalogue
// file gives none. The %s in some texts is filled by TxtWith.
const std::vector<OwnText>& OwnTexts() {
    static const std::vector<OwnText> s_Own = {
        // Names of the main window's controls that the skin draws without a caption.
        {"tc_lx_minimise", "Minimise"},
        {"tc_lx_close", "Close"},
        {"tc_lx_pro_new", "New profile"},
        {"tc_lx_pro_del", "Delete profile"},
        {"tc_lx_pro_menu", "Profile menu"},
        {"tc_lx_profiles", "Profiles"},
        {"tc_lx_devices", "Devices"},
        {"tc_lx_settings", "Settings"},
        {"tc_lx_home", "Home page"},
        {"tc_lx_web1", "Web link 1"},
        {"tc_lx_web2", "Web link 2"},
        {"tc_lx_browse", "Choose a sound file"},
        {"tc_lx_kb_picture", "Keyboard picture"},
        {"tc_lx_pad_picture", "Pad picture"},
        {"tc_lx_ms_picture", "Mouse picture"},
        {"tc_lx_colour", "Colour"},
        {"tc_lx_brush", "Brush"},
        {"tc_lx_fill", "Fill"},
        {"tc_lx_fill_none", "Fill: none"},
        {"tc_lx_steps", "Steps"},
        {"tc_lx_message", "Message"},
        {"tc_lx_keyset", "Key set"},
        {"tc_lx_menu", "Menu"},
        {"tc_lx_ms_buttons", "Mouse buttons"},
        {"tc_lx_mark", "Button %s mark"},
        {"tc_lx_editing", "being edited"},
        {"tc_lx_sound_file", "Sound file"},
        {"tc_lx_sound_on", "Play the sound"},
        // The desktop's side of things.
        {"tc_lx_not_supported", "Not supported by this desktop"},
        {"tc_lx_rule_ask",
         "Install the rule now? You will be asked for the administrator's password."},
        {"tc_lx_rule_install", "Install the rule"},
        {"tc_lx_rule_done",
         "The rule is installed. If the device is still not found, unplug it and plug it in "
         "again."},
        {"tc_lx_rule_failed", "The rule could not be installed:"},
        {"tc_lx_store_kept", "The profiles on disk were changed by another program since they "
                             "were read; that version is kept as %s."},
        {"tc_lx_store_failed", "The profiles could not be saved: %s."},
        {"tc_lx_store_retry", "The profiles could not be saved: %s. They stay in the program, "
                              "which saves them again with the next change."},
        {"tc_lx_store_folder", "The folder %s cannot be written: changes to the profiles "
                               "cannot be saved while this lasts."},
        // The session's refusals the window shows as well.
        {"tc_lx_cannot_write", "cannot write %s"},
        {"tc_lx_cannot_create_folder", "cannot create the folder %s"},
        {"tc_lx_not_a_folder", "cannot open the folder %s: not a folder"},
        {"tc_lx_folder_depth", "Folders cannot lie deeper here."},
        {"tc_lx_import_itself", "A folder cannot be imported into itself."},
        {"tc_lx_export_itself", "A folder cannot be exported into itself."},
        {"tc_lx_one_colour", "At least one colour stays selected."},
        {"tc_lx_one_shot", "A bullet needs at least one shot."},
        {"tc_lx_macro_skipped", "%s; the macro file is left out."},
        {"tc_lx_store_quit",
         "The profiles could not be saved: %s. Quit anyway and lose the changes?"},
    };
    return s_Own;
}

// -1 for a name not in either list. Callers that index m_Texts directly rely on the id existing.
int TextIdIndex(std::string_view strId) {
    const auto& map = IdIndexMap();
    const auto it = map.find(strId);
    return it == map.end() ? -1 : it->second;
}

// nullptr for an index outside the table, including negative ones.
const char* BuiltInGunName(int nGun) {
    return (nGun >= 0 && nGun < kGunNames) ? s_pszGunNames[nGun] : nullptr;
}

CTextCatalogue::CTextCatalogue() {
    Clear();
}

// Empties every text but refills the own texts with English, so they are never empty after Clear.
void CTextCatalogue::Clear() {
    m_Texts.assign(AllIdCount(), std::string());
    ApplyOwnEnglish();
}

// Fills only empty slots, so a translation read from the file takes precedence over the English
// default.
void CTextCatalogue::ApplyOwnEnglish() {
    const std::vector<OwnText>& own = OwnTexts();
    const size_t nFirst = TextIds().size();
    for (size_t i = 0; i < own.size(); ++i)
        if (m_Texts[nFirst + i].empty())
            m_Texts[nFirst + i] = own[i].pszEnglish;
}

// A null id gives the empty string rather than a lookup.
const std::string& CTextCatalogue::Text(const char* pszId) const {
    return pszId ? Text(TextIdIndex(pszId)) : s_strEmpty;
}

const std::string& CTextCatalogue::Text(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Texts.size())
        return s_strEmpty;
    return m_Texts[static_cast<size_t>(nIndex)];
}

// Runs after every Load, read or not. Entries the file left empty get the built-in value; entries
// it filled are kept.
void CTextCatalogue::ApplyFallbacks() {
    // tc_hz is a TextIds entry, so the index is never -1 here.
    std::string& strHz = m_Texts[static_cast<size_t>(TextIdIndex("tc_hz"))];
    if (strHz.empty())
        strHz = "Hz";
    for (int g = 0; g < kGunNames; ++g) {
        const std::string strId = "tc_gunname" + std::to_string(g + 1);
        std::string& strName = m_Texts[static_cast<size_t>(TextIdIndex(strId))];
        if (strName.empty())
            strName = s_pszGunNames[g];
    }
    ApplyOwnEnglish();
}

// False only when the file cannot be read; the catalogue is then reset to the fallbacks. A
// malformed file still counts as loaded.
bool CTextCatalogue::Load(const std::string& strPath) {
    std::string strWhy;
    auto bytes = FileLookup::ReadAll(strPath, kMaxFileSize, &strWhy);
    if (!bytes) {
        LogPrint("Text catalogue %s cannot be read: %s\n", strPath.c_str(), strWhy.c_str());
        Clear();
        ApplyFallbacks();
        return false;
    }
    // The parse result only decides whether this log line is written; the texts found are kept
    // either way.
    if (!LoadFromBytes(bytes->data(), bytes->size()))
        LogPrint("Text catalogue %s is malformed; the texts before the fault are used\n",
                 strPath.c_str());
    return true;
}

// Expects m_Texts already sized by Clear, which the constructor ensures. Every slot is
// overwritten, so texts from an earlier load do not linger. Returns whether pugixml parsed the
// whole buffer.
bool CTextCatalogue::LoadFromBytes(const void* pData, size_t nLen) {
    const XmlTextDecoder::Decoded text =
        XmlTextDecoder::Decode(static_cast<const uint8_t*>(pData), nLen);
    pugi::xml_document doc;
    const pugi::xml_parse_result res = Parse(doc, text.strText);

    // The same search as Lookup for every id at once: one pass over each nested config
    // level, the first element of a name at the shallowest level wins.
    const size_t nIds = AllIdCount();
    // One slot per id; a null node means no element of that name was seen yet.
    std::vector<pugi::xml_node> found(nIds);
    // Descends one nested config per step; only the first config child at each level is followed.
    for (pugi::xml_node cfg = doc.document_element().child("config"); cfg;
         cfg = cfg.child("config")) {
        for (pugi::xml_node el = cfg.first_child(); el; el = el.next_sibling()) {
            if (el.type() != pugi::node_element)
                continue;
            const int nIndex = TextIdIndex(el.name());
            // First match wins: an element at a shallower level, or earlier among siblings, is
            // never replaced by a later one.
            if (nIndex >= 0 && !found[static_cast<size_t>(nIndex)])
                found[static_cast<size_t>(nIndex)] = el;
        }
    }
    for (size_t i = 0; i < nIds; ++i)
        m_Texts[i] = found[i] ? CharacterContent(found[i]) : std::string();
    // Must follow the copy above, which blanks every id the file did not contain.
    ApplyFallbacks();
    return static_cast<bool>(res);
}

// The decoder has already produced UTF-8, so the encoding is given instead of detected.
pugi::xml_parse_result CTextCatalogue::Parse(pugi::xml_document& doc, std::string_view strUtf8) {
    return doc.load_buffer(strUtf8.data(), strUtf8.size(), kParseOptions, pugi::encoding_utf8);
}

// Same search as LoadFromBytes for one id under pszParent: returns the first match at the
// shallowest nested level, empty if none or if either name is null.
std::string CTextCatalogue::Lookup(const pugi::xml_document& doc, const char* pszParent,
                                   const char* pszId) {
    if (!pszParent || !pszId)
        return {};
    for (pugi::xml_node cfg = doc.document_element().child(pszParent); cfg;
         cfg = cfg.child(pszParent)) {
        if (pugi::xml_node el = cfg.child(pszId))
            return CharacterContent(el);
    }
    return {};
}

// An element holding child elements yields empty text. Otherwise plain text has its references
// decoded (e.g. "a &amp; b" gives "a & b") and CDATA is kept verbatim; comments and other nodes
// are skipped.
std::string CTextCatalogue::CharacterContent(const pugi::xml_node& node) {
    if (node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
        return {};
    std::string strText;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata)
            strText += HtmlEntities::DecodeReferences(n.value());
        else if (n.type() == pugi::node_cdata)
            strText += n.value();
    }
    return strText;
}

// Replaces only the first %s, e.g. "cannot write %s" with "a.txt" gives "cannot write a.txt". A
// text without %s is returned unchanged, an unknown id as empty.
std::string TxtWith(const char* pszId, const std::string& strArg) {
    std::string str = Txt(pszId);
    const size_t nAt = str.find("%s");
    if (nAt != std::string::npos)
        str.replace(nAt, 2, strArg);
    return str;
}

// Reads the global catalogue, so the result reflects the last Load or Clear.
const std::string& Txt(const char* pszId) {
    return g_Text.Text(pszId);
}
