#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/** The device facts that third-generation translation is driven by: the effect-type
    catalogues of models 16, 17, 18 and 20, the parameter correspondence tables, the value
    tables and the foot-controller parameter tables. Whatever is absent here is "missing":
    a translation that needs it is refused rather than guessed.

    One data set is installed for the process (the shipped one by default); tests install
    their own with `ScopedInstall`. */
class Gen3TranslationData
{
public:
    struct CatalogueRow
    {
        int instances = 0;
        int channels = 0;
        int parameters = 0; // per channel
    };

    /** Rows of layout indices, one column per layout (see `correspondenceColumn`). */
    using Table = std::vector<std::vector<int>>;

    /** Catalogue rows by model, then effect type. */
    std::map<int, std::map<int, CatalogueRow>> catalogues;
    /** Correspondence tables by effect type. */
    std::map<int, Table> correspondence;
    /** Value tables by name ("type.parameter" or a rule's own name); four columns (models
        16, 17, 18, 20/21) unless the rule says two (16 to 18, 20/21). */
    std::map<std::string, Table> valueTables;
    /** Plain remaps (index = old value) by name. */
    std::map<std::string, std::vector<int>> remaps;
    /** Foot-controller parameter numbers by model, then table (0 or 1, by the companion
        word; +2 for model 16 before 20.00 or model 18 after 8.01). */
    std::map<int, std::map<int, std::vector<int>>> footControllerTables;

    const CatalogueRow* catalogueRow (int model, int effectType) const;
    const Table* correspondenceTable (int effectType) const;
    const Table* valueTable (const std::string& name) const;
    const std::vector<int>* remap (const std::string& name) const;
    const std::vector<int>* footControllerTable (int model, int table) const;

    /** The data the program ships: only the rows it knows for certain. */
    static std::shared_ptr<const Gen3TranslationData> shipped();

    /** The data translations use now. */
    static std::shared_ptr<const Gen3TranslationData> current();

    /** Installs a data set for the process until destroyed (for tests and tools). */
    class ScopedInstall
    {
    public:
        explicit ScopedInstall (std::shared_ptr<const Gen3TranslationData> data);
        ~ScopedInstall();

    private:
        std::shared_ptr<const Gen3TranslationData> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedInstall)
    };
};
