#pragma once

class QComboBox;
class SiteProfileStore;

// The saved site addresses as the choices of a box.
namespace SiteChoices {

enum class Order {
    AsSaved, // in the order of the saved list
    Sorted, // alphabetically, letter case not counted
};

// Replaces the box's choices by the profile store's saved addresses when it
// has that list (otherwise the choices stay as they are). The text in the box
// stays as it was.
void refill(QComboBox* box, const SiteProfileStore& profiles, Order order = Order::AsSaved);

} // namespace SiteChoices
