#pragma once
// Contracts: standing orders from client companies, as cards on the laptop's Contracts page.
// A card is offered (accept button), in progress ("Contract in progress", deliver button),
// completed (marker shown, buttons gone) and removed 3 s later. Delivering takes the quantity
// of the kind out of the storage area and pays the price in cash; short of it, the status line
// pops up for a moment and the card stays in progress.
//
// ContractsManager makes the cards from its templates in order and, after the last, again
// from the middle (six templates: 0 1 2 3 4 5 3 4 5 3 ...). It keeps at most
// `maxOpenCards` cards that are not completed on the page: a sale with the page full makes
// none.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_item.h"

// A contract's terms as a data asset.
struct ContractScriptable {
  float price = 0.f;
  std::string companyName;
  int quantity = 0;
  const Quillmoor::InventoryItem* inventoryItem = nullptr;
};

class Contract : public engine::Behaviour {
 public:
  static constexpr float kStatusPopSeconds = 0.5f;
  static constexpr float kStatusShownSeconds = 3.f;
  static constexpr float kRemoveAfterSeconds = 3.f;
  static constexpr const char* kInProgressText = "Contract in progress";

  engine::Ref<engine::Text> contractPrice;
  engine::Ref<engine::Text> companyNameText;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Text> itemsQuantity;
  engine::Ref<engine::Text> itemName;
  const Quillmoor::InventoryItem* item = nullptr;
  float price = 0.f;
  std::string companyName;
  int quantity = 0;
  const Quillmoor::InventoryItem* inventoryItem = nullptr;
  engine::Ref<engine::SceneObject> indication;
  engine::Ref<engine::Button> dealBtn;
  engine::Ref<engine::Button> deliverBtn;
  engine::Ref<engine::Text> time;
  engine::Ref<engine::Text> completed;
  engine::Ref<engine::Text> status;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Fills the texts from the terms.
  void GenerateContract();
  void GetContract();
  // True when the stock was there and the contract is delivered.
  bool Deliver();
  void AddTutorialListener();

  bool IsAccepted() const { return accepted_; }
  bool IsCompleted() const { return completed_; }

  const char* TypeName() const override { return "Contract"; }

 private:
  // Both run on the manager, whose object stays active: the card's page may be hidden (another
  // tab, the laptop closed) before the status is due to shrink or the card to go.
  static engine::Sequence DelayStatusOff(engine::Ref<Contract> card);
  static engine::Sequence Delay(engine::Ref<Contract> card);
  void RunOnManager(engine::Sequence sequence);
  bool accepted_ = false;
  bool completed_ = false;
  engine::ListenerId tutorialListener_ = 0;
};

class ContractsManager : public engine::Behaviour {
 public:
  static engine::Ref<ContractsManager> instance;
  static constexpr int kDefaultMaxOpenCards = 4;

  std::vector<engine::Template> contracts;  // card templates, in the order they are offered
  int currentContractIndex = 0;
  engine::Ref<engine::SceneObject> spawnParent;
  engine::Ref<Contract> contract;  // the card made last
  int maxOpenCards = kDefaultMaxOpenCards;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Makes the next card; none (null) while `maxOpenCards` cards are open or without templates.
  Contract* GenerateContract();
  // The cards on the page, in page order, completed ones included.
  std::vector<Contract*> Cards() const;
  // The cards on the page that are not completed.
  int OpenCards() const;
  // The index after `index` in the walk over `count` templates.
  static int NextIndex(int index, int count);

  const char* TypeName() const override { return "ContractsManager"; }
};
