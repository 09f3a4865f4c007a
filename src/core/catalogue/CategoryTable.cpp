/*
 * Holds the category texts as literals and hands them out as a list built on the first call, plus
 * a hash from text to number built from that list on the first lookup. A text's number is its
 * index in kTexts, and the static_assert ties the literal count to Count. Both statics are built
 * lazily and then kept, so the first call of each pays for the build.
 */
#include "core/catalogue/CategoryTable.h"

#include <QHash>

#include <iterator>

namespace {

// Main category, " => ", subcategory; three texts break the pattern and are
// kept exactly as the engine data expect them.
const char* const kTexts[] = {
    "Arts & Entertainment => General",
    "Arts & Entertainment => Books",
    "Arts & Entertainment => Dance",
    "Arts & Entertainment => Events",
    "Arts & Entertainment => Fashion",
    "Arts & Entertainment => Games",
    "Arts & Entertainment => Magazines",
    "Arts & Entertainment => Movies",
    "Arts & Entertainment => Music",
    "Arts & Entertainment => Restaurants",
    "Arts & Entertainment => Television",
    "Automotive => General",
    "Automotive => Audio",
    "Automotive => Insurance",
    "Automotive => Rental",
    "Automotive => Clubs",
    "Automotive => Maintenance",
    "Automotive => Sports",
    "Business => General",
    "Business => Accounting",
    "Business => Banking",
    "Business => Consultants",
    "Business => Economics",
    "Business => Employment",
    "Business => Finance",
    "Business => Insurance",
    "Business => Law",
    "Business => Mail Order",
    "Business => Supplies",
    "Communications => General",
    "Communications => Advertising",
    "Communications => Consultants",
    "Communications => Media",
    "Communications => Public Relations",
    "Communications => Publishers",
    "Communications => Telecommunications",
    "Computer => Consultants",
    "Computer => Hardware",
    "Computer => Internet",
    "Computer => Multimedia",
    "Computer => Services",
    "Computer => Software",
    "Computer => Supplies",
    "Computer => Training",
    "Computer => Web Hosting",
    "Computer => Web Design",
    "Consumer => General",
    "Consumer => Antiques",
    "Consumer => Appliances",
    "Consumer => Art",
    "Consumer => Children",
    "Consumer => Clothing",
    "Consumer => Electronics",
    "Consumer => Flowers and Gardening",
    "Consumer => Food and Beverage",
    "Consumer => Furniture",
    "Consumer => Goods",
    "Consumer => Health Care",
    "Consumer => Household",
    "Consumer => Insurance",
    "Consumer => Mail Order",
    "Consumer => Music",
    "Consumer => Services",
    "Education => General",
    "Education => Adult",
    "Education => College",
    "Education => Consultants",
    "Education => Distance",
    "Education => Preschool",
    "Education => Supplies",
    "Education => Vocational",
    "Government => General",
    "Manufacturing => General",
    "Manufacturing => Agriculture",
    "Manufacturing => Chemical",
    "Manufacturing => Construction",
    "Manufacturing => Electronic",
    "Manufacturing => Food",
    "Manufacturing => Furniture",
    "Manufacturing => Instruments",
    "Manufacturing => Machinery",
    "Manufacturing => Metals",
    "Manufacturing => Mining",
    "Manufacturing => Oil and Gas",
    "Manufacturing => Paper",
    "Manufacturing => Pharmaceutical",
    "Manufacturing => Printing",
    "Manufacturing => Textile",
    "Medical => General",
    "Medical => Clinics",
    "Medical => Dental",
    "Medical => Hospitals",
    "Medical => Insurance",
    "Medical => Laboratories",
    "Medical => Nursing",
    "Medical => Research",
    "Medical => Supplies",
    "Medical => Veterinary",
    "Military => General",
    "Miscellaneous",
    "Personal",
    "Real Estate => General",
    "Real Estate => Agents",
    "Real Estate => Architecture",
    "Real Estate => Brokers",
    "Real Estate => Commercial",
    "Real Estate => Construction",
    "Real Estate => Maintenance and Repair",
    "Real Estate => Mortgages",
    "Real Estate => Rentals",
    "Real Estate => Residential",
    "Technology => General",
    "Technology => Consultants",
    "Technology => Engineering",
    "Technology => Research",
    "Technology => Science",
    "Technology => Services",
    "Transportation = General",
    "Transportation => Airline",
    "Transportation => Airplanes (Small)",
    "Transportation => Automobile",
    "Transportation => Boats",
    "Transportation => Bus",
    "Transportation => Helecopter",
    "Transportation => Insurance",
    "Transportation => Motorcycles",
    "Transportation => Services",
    "Transportation => Shipping",
    "Transportation => Supplies",
    "Transportation => Trains",
    "Transportation => Trucks",
    "Travel => General",
    "Travel => Airlines",
    "Travel => Associations",
    "Travel => Car Rentals",
    "Travel => Cruises and Excursions",
    "Travel => Hotels",
    "Travel => Publications",
    "Travel => Agents",
};
// Count is 139; adding or dropping a text without changing Count stops the build. Since a number
// is a position, a new text belongs only at the end.
static_assert(std::size(kTexts) == CategoryTable::Count);

} // namespace

const QStringList& CategoryTable::texts()
{
    // Built on the first call and kept for the program's life, so the reference returned stays
    // valid; the language builds it only once, even when first calls run at the same time.
    static const QStringList list = [] {
        QStringList l;
        l.reserve(Count);
        // Every literal is ASCII, so reading it as Latin-1 gives each text exactly as written.
        for (const char* t : kTexts)
            l << QString::fromLatin1(t);
        return l;
    }();
    return list;
}

int CategoryTable::numberOf(const QString& text)
{
    // Looked up once per engine of every site, so a hash beats a scan.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        // The keys come from texts(), so the hash and the list never disagree; insert keeps the
        // last index if two texts were ever equal.
        const QStringList& l = texts();
        for (int i = 0; i < l.size(); ++i)
            h.insert(l.at(i), i);
        return h;
    }();
    // Example: "Automotive => General" gives 11 and "Transportation = General" gives 117, but
    // "Transportation => General", "automotive => general" or any unknown text gives 0, the same
    // number as "Arts & Entertainment => General". A 0 therefore cannot tell a miss from the first
    // category.
    return index.value(text, 0);
}
