#pragma once

#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/ShopItem.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// The shop item of the lists that sell entries to try on, buy and fit (wheels, prints, stickers,
// spoilers). An entry is owned for a car when it is free or its unlock key for that car exists.
// Item number -1 is the "none" item of the kinds that have one.
class PartShopItem : public ShopItem {
public:
    void UpdatePrices() override;
    // The buy-and-fit action: an entry not owned is paid for (coins, current key, unlock key, in that
    // order), or the not-enough-coins popup shows and nothing changes; then the change action.
    void Buy();
    // The try-or-fit action: an owned entry (or the none item) is stored as current, fitted and every
    // item of the list refreshed; an entry not owned is only shown on the car.
    void Change();

protected:
    struct Offer {
        int price = 0;
        std::string picture;
    };
    // The kind's keys: the entry fitted to a car (by car), and whether an entry is bought for it (by item and
    // car).
    using CurrentKeys = PrefKeyFamily<int, 1>;
    using UnlockKeys = PrefKeyFamily<int, 2>;
    virtual const CurrentKeys& Current() const = 0;
    virtual const UnlockKeys& Unlocked() const = 0;
    // The price and picture of entry `number` of the kind's list on the car, or none (logged).
    virtual std::optional<Offer> OfferAt(const CarCustomization& car, int number) const = 0;
    // The item number shown as fitted while no current key is stored: entry 0, as the store reads an
    // absent key, unless a kind says otherwise (NothingFitted: neither an entry nor the none item).
    virtual int FittedWithoutKey() const { return 0; }
    static constexpr int NothingFitted = std::numeric_limits<int>::min();
    // Puts the item's entry (or nothing, for the none item) on the car; it is already stored.
    virtual void Fit(CarCustomization& car) = 0;
    // Shows the item's entry, not owned, on the car, storing nothing.
    virtual void TryOn(CarCustomization& car) = 0;

    JoinedPrefKey<int> CurrentKey() const { return Current()(CarId); }
    // The stored current number, or `absent` when none is stored.
    int StoredCurrent(int absent) const;

private:
    JoinedPrefKey<int> UnlockKey() const { return Unlocked()(ItemNbr, CarId); }
    bool Owned(const Offer& offer) const;
    // The car on show and, for a numbered item, its entry; false when either is missing.
    bool TakeEntry(CarCustomization*& car, std::optional<Offer>& offer);
};

} // namespace rw
