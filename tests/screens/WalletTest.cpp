// The coin wallet: the first-start grant once per installation, the price test, the balance
// label, and credits that stop at the largest balance.
#include <limits>

#include "core/GameConstants.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/CurrenyUpdateUIHandler.h"
#include "screens/StoreManager.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

class WalletTest : public GameTest {
protected:
    StoreManager& wallet() { return *StoreManager::storeManager; }
    std::int32_t StoredBalance() { return platform->prefs()->GetInt("TotalCoinsEarned", -1); }
    std::unique_ptr<PrefsStore> SavedFile() {
        PrefsStore::Options options;
        options.directory = root / "data";
        auto file = std::make_unique<PrefsStore>(options, [](LogLevel, const std::string&) {});
        file->Load();
        return file;
    }
};

TEST_F(WalletTest, AFreshInstallGetsOneHundredCoinsInTheWalletsFirstFrame) {
    StartInGameScene();
    // The scene is up; the wallet's first frame is the next one.
    EXPECT_EQ(wallet().GetTotalEarnedCoins(), 0);
    Frame();
    EXPECT_EQ(wallet().GetTotalEarnedCoins(), GameConstants::FirstTimeEntryCoins);
    EXPECT_EQ(SavedFile()->GetInt(GameConstants::FirstTimeEntry, 0), 1) << "flushed at once";
}

TEST_F(WalletTest, TheGrantComesOncePerInstallationAndAddsToAStoredBalance) {
    struct Case {
        std::optional<std::int32_t> marker;
        std::int32_t balance;
        std::int32_t after;
    };
    for (const Case c :
         {Case{std::nullopt, 40, 140}, Case{0, 0, 100}, Case{1, 250, 250}, Case{1, 0, 0}}) {
        Start();
        if (c.marker) {
            ASSERT_TRUE(platform->prefs()->SetInt(GameConstants::FirstTimeEntry, *c.marker));
        }
        ASSERT_TRUE(platform->prefs()->SetInt("TotalCoinsEarned", c.balance));
        runtime().CreateObject("Wallet").AddComponent<StoreManager>();
        Frame();
        EXPECT_EQ(StoredBalance(), c.after);
        session.reset();
        platform.reset();
        std::filesystem::remove_all(root / "data");
    }
}

TEST_F(WalletTest, BuyingTestsThePriceAndSpendsNothing) {
    StartInGameScene();
    Frame();
    const std::int32_t price = wallet().ReturnCostOfProduct(1);
    ASSERT_GT(price, 0);
    struct Case {
        std::int32_t balance;
        std::int32_t product;
        bool bought;
    };
    for (const Case c : {Case{price, 1, true}, Case{price + 7, 1, true}, Case{price - 1, 1, false},
                         Case{0, 1, false},
                         // The first train is free.
                         Case{0, 0, true}, Case{25, 0, true}}) {
        wallet().SetTotalEarnedCoins(c.balance);
        EXPECT_EQ(wallet().BuyCurrentProduct(c.product), c.bought)
            << c.balance << " coins for train " << c.product;
        EXPECT_EQ(wallet().GetTotalEarnedCoins(), c.balance) << "spends nothing";
        EXPECT_EQ(StoredBalance(), c.balance) << "spends nothing";
    }
}

TEST(WalletCredit, StopsAtTheLargestBalanceInsteadOfWrappingRound) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t balance;
        std::int32_t amount;
        std::int32_t after;
    };
    for (const Case c :
         {Case{100, 250, 350}, Case{kMost - 10, 10, kMost}, Case{kMost - 10, 500, kMost},
          Case{kMost, 1, kMost}, Case{500, -200, 300}}) {
        EXPECT_EQ(StoreManager::Credited(c.balance, c.amount), c.after)
            << c.balance << " + " << c.amount;
    }
}

TEST_F(WalletTest, ACoinLabelShowsTheBalanceAtOnceAndFollowsItWithinHalfASecond) {
    StartInGameScene();
    Frame();
    GameObject& object = runtime().CreateObject("Coins");
    object.SetActive(false);
    Text& label = object.AddComponent<Text>();
    object.AddComponent<CurrenyUpdateUIHandler>().CurrencyText = label;
    object.SetActive(true);
    EXPECT_EQ(label.text, "100");
    wallet().SetTotalEarnedCoins(5);
    ASSERT_TRUE(RunUntil([&label] { return label.text == "5"; }, 0.5 + kFrame));
    object.SetActive(false);
    wallet().SetTotalEarnedCoins(1234567);
    object.SetActive(true);
    EXPECT_EQ(label.text, "1234567") << "shown again: the current balance at once";
}

}  // namespace
}  // namespace trainsim::game_test
