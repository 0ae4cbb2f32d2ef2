/*
 * Maps POSIX locale names to numeric language ids through one table, and derives from an id its
 * locale, display name and file code page. systemLanguageId reads the locale from the environment.
 * Language::testLanguage stores an id, sets the code page from it and has the Shell check that
 * code page before the first UI texts are applied. The login-name check applies only to the
 * kTraditionalChinese id and leaves the matching to the character and word lists of the TextTable.
 */
#include "protocol/language.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "ports/ports.h"
#include "protocol/search.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"
#include "protocol/wire.h"

namespace veld {

namespace {

struct LocaleEntry {
    std::string_view locale;
    int languageId;
};

// The locales the client knows. The first entry of a language is its main region.
constexpr std::array kLocales{
    LocaleEntry{"zh_TW", 1028},  LocaleEntry{"zh_CN", 2052},  LocaleEntry{"zh_HK", 3076},
    LocaleEntry{"zh_SG", 4100},  LocaleEntry{"zh_MO", 5124},  LocaleEntry{"ko_KR", 1042},
    LocaleEntry{"ja_JP", 1041},  LocaleEntry{"th_TH", 1054},  LocaleEntry{"en_US", 1033},
    LocaleEntry{"en_GB", 2057},  LocaleEntry{"en_AU", 3081},  LocaleEntry{"en_CA", 4105},
    LocaleEntry{"en_NZ", 5129},  LocaleEntry{"en_IE", 6153},  LocaleEntry{"en_ZA", 7177},
    LocaleEntry{"en_IN", 16393}, LocaleEntry{"en_SG", 18441}, LocaleEntry{"de_DE", 1031},
    LocaleEntry{"de_CH", 2055},  LocaleEntry{"de_AT", 3079},  LocaleEntry{"fr_FR", 1036},
    LocaleEntry{"fr_BE", 2060},  LocaleEntry{"fr_CA", 3084},  LocaleEntry{"fr_CH", 4108},
    LocaleEntry{"es_ES", 3082},  LocaleEntry{"es_MX", 2058},  LocaleEntry{"es_AR", 11274},
    LocaleEntry{"it_IT", 1040},  LocaleEntry{"pt_BR", 1046},  LocaleEntry{"pt_PT", 2070},
    LocaleEntry{"nl_NL", 1043},  LocaleEntry{"nl_BE", 2067},  LocaleEntry{"ru_RU", 1049},
    LocaleEntry{"uk_UA", 1058},  LocaleEntry{"pl_PL", 1045},  LocaleEntry{"cs_CZ", 1029},
    LocaleEntry{"sk_SK", 1051},  LocaleEntry{"hu_HU", 1038},  LocaleEntry{"ro_RO", 1048},
    LocaleEntry{"bg_BG", 1026},  LocaleEntry{"el_GR", 1032},  LocaleEntry{"tr_TR", 1055},
    LocaleEntry{"sv_SE", 1053},  LocaleEntry{"da_DK", 1030},  LocaleEntry{"nb_NO", 1044},
    LocaleEntry{"fi_FI", 1035},  LocaleEntry{"he_IL", 1037},  LocaleEntry{"ar_SA", 1025},
    LocaleEntry{"vi_VN", 1066},  LocaleEntry{"id_ID", 1057},  LocaleEntry{"ms_MY", 1086},
    LocaleEntry{"hi_IN", 1081},
};

// This is the fallback for unknown and empty locales, and also the id of the en_US entry.
constexpr int kEnglishUnitedStates = 1033;

}  // namespace

int languageIdFromLocale(std::string_view locale) {
    // Drop the code set and the modifier: "zh_TW.UTF-8@x" -> "zh_TW".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // An exact match wins; only after it fails is the region ignored.
    for (const auto& entry : kLocales)
        if (entry.locale == locale) return entry.languageId;
    // Matching by language only returns the first table entry of that language, e.g. "de_LU.UTF-8"
    // gives "de" and then 1031, and a bare "fr" gives 1036. A locale such as "C" matches no
    // language.
    const std::string_view language = locale.substr(0, locale.find('_'));
    if (!language.empty()) {
        for (const auto& entry : kLocales)
            if (entry.locale.substr(0, entry.locale.find('_')) == language) return entry.languageId;
    }
    return kEnglishUnitedStates;
}

std::string_view localeOfLanguageId(int languageId) {
    for (const auto& entry : kLocales)
        if (entry.languageId == languageId) return entry.locale;
    // An unknown id gives empty text.
    return {};
}

std::string languageNameOfId(int languageId) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"zh", "Chinese"},    {"ko", "Korean"},     {"ja", "Japanese"},  {"th", "Thai"},
        {"en", "English"},    {"de", "German"},     {"fr", "French"},    {"es", "Spanish"},
        {"it", "Italian"},    {"pt", "Portuguese"}, {"nl", "Dutch"},     {"ru", "Russian"},
        {"uk", "Ukrainian"},  {"pl", "Polish"},     {"cs", "Czech"},     {"sk", "Slovak"},
        {"hu", "Hungarian"},  {"ro", "Romanian"},   {"bg", "Bulgarian"}, {"el", "Greek"},
        {"tr", "Turkish"},    {"sv", "Swedish"},    {"da", "Danish"},    {"nb", "Norwegian"},
        {"fi", "Finnish"},    {"he", "Hebrew"},     {"ar", "Arabic"},    {"vi", "Vietnamese"},
        {"id", "Indonesian"}, {"ms", "Malay"},      {"hi", "Hindi"},
    };
    std::string_view locale = localeOfLanguageId(languageId);
    // An id not in the table is named after the first entry, so it shows as "Chinese (zh_TW)".
    if (locale.empty()) locale = kLocales.front().locale;
    const std::string_view code = locale.substr(0, locale.find('_'));
    for (const auto& [key, name] : kNames)
        if (key == code) return std::string(name) + " (" + std::string(locale) + ")";
    // This is reached only for a language code that kNames lacks; the locale is then shown alone.
    return std::string(locale);
}

int systemLanguageId() {
    // The variables are checked in this order, and the first one that is set and not empty
    // decides, even when its locale is unknown (then 1033 is returned).
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return languageIdFromLocale(value);
    }
    return kEnglishUnitedStates;
}

int codePageForLanguage(int languageId) {
    switch (languageId) {
        case 1028:
        case 3076:
            return 950;
        case 2052:
        case 4100:
            return 936;
        case 1042:
        case 2066:
            return 949;
        case 1041:
            return 932;
        case 1054:
            return 874;
        default:
            // Any id not listed above shares this default.
            return 437;
    }
}

void Language::testLanguage(Shell& shell, const TextTable& texts, int systemId) {
    // The order matters: setcodepage reads languageId, and the shell checks fileCodePage only
    // after it has been set.
    languageId = systemId;
    setcodepage();
    shell.checkOpenCodePage(fileCodePage);
    translateStep1(shell, texts);
}

void Language::setcodepage() {
    fileCodePage = codePageForLanguage(languageId);
}

void Language::translateStep1(Shell& shell, const TextTable& texts) const {
    shell.setStatusBarFont(u"Tahoma");
    shell.setApplicationTitle(texts.uiText(text::kApplicationTitle));
    // For every other language, the title just taken from the text table is overwritten with a
    // fixed name, and the main caption is set to the same name.
    if (languageId != kSimplifiedChinese && languageId != kTraditionalChinese) {
        shell.setMainCaption(u"Ulmo");
        shell.setApplicationTitle(u"Ulmo");
    }
}

void Language::translateStep2(Shell& shell) {
    shell.setBroadcastWindowWidth(360);
}

void Assingunistring(Shell& shell, const TextTable& texts) {
    shell.setFileMenuCaption(texts.uiText(text::kFileMenu));
}

bool isForbiddenLoginName(std::u16string_view name, int languageId, const TextTable& texts) {
    // Every other language accepts any name; otherwise a name is forbidden when either the
    // character list or the word list reports a match.
    if (languageId != kTraditionalChinese) return false;
    return containsListChar(name, texts.forbiddenChars()) ||
           matchesWordList(name, texts.forbiddenWords());
}

std::u16string transtows(std::string_view units) {
    // Forwards unchanged to unitsToWide.
    return unitsToWide(units);
}

}  // namespace veld
