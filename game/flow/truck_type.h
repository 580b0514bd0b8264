#pragma once
// Which truck a cab or controller belongs to: the one at each client site or the one at the
// warehouse.

namespace Quillmoor {

enum class TruckType : int {
  ClientSide = 0,
  WarehouseSide = 1,
};

}  // namespace Quillmoor
