#pragma once
// The vocabulary of the scene model. Every enumeration is stored as an int in
// the records and the document file; each is wrapped in a struct so that its
// values read EGroundKind::Grassland and still compare with an int field.
// Loading never checks the values: one outside its table stays as it is.

struct EGroundKind {
  enum Value : int { ConcreteOrDense = 0, SoftFarmland = 1, Grassland = 2, HardGroundOrPorous = 3 };
  static constexpr int kCount = Value::HardGroundOrPorous + 1;
};

struct EVehicleClass {
  enum Value : int { Small = 0, Medium = 1, Large = 2, TwoWheeler = 3, LargeBus = 4 };
  static constexpr int kCount = 5;
};

struct EPavementKind {
  enum Value : int {
    DenseGraded = 0,
    Porous = 1,
    HighPerformanceII = 2,
    TwoLayerPorous = 3,
    ElevatedStructure = 4  // a source spectrum only, never a road's pavement
  };
  // The kinds a road can be paved with.
  static constexpr int kRoadCount = Value::TwoLayerPorous + 1;
};

struct ERoadKind {
  enum Value : int { General = 0, Motorway = 1 };
  static constexpr int kCount = Value::Motorway + 1;
};

struct ELaneDirection {
  enum Value : int { Reverse = 0, Forward = 1 };
  static constexpr int kCount = Value::Forward + 1;
};

struct ERunningState {
  enum Value : int { Steady = 0, NonSteady = 1, Decelerating = 2, Accelerating = 3 };
  static constexpr int kCount = Value::Accelerating + 1;
};

struct ETrafficType {
  enum Value : int {
    General = 0,
    TollGateMainEtc = 1,
    TollGateIcEtc = 2,
    TollGateGeneralLane = 3,
    InterchangeJunction = 4,
    SignalPractical = 5,
    SignalSimplified = 6,
    RoundaboutRing = 7,
    RoundaboutEntryExit = 8
  };
  static constexpr int kCount = Value::RoundaboutEntryExit + 1;
};

struct EBridgeKind {
  enum Value : int {
    Unknown = 0,
    SteelDeckSteelBox = 1,
    ConcreteDeckSteelBox = 2,
    ConcreteDeckSteelPlate = 3,
    ConcreteIGirder = 4,
    ConcreteBoxHollowSlab = 5,
    ConcreteDeckSteelCommon = 6,
    ConcreteCommon = 7
  };
  static constexpr int kCount = Value::ConcreteCommon + 1;
};

struct EReflectionType {
  enum Value : int { Specular = 0, Scattered = 1 };
  static constexpr int kCount = Value::Scattered + 1;
};

struct EPortalShape {
  enum Value : int { Rectangular = 0, Semicircular = 1 };
  static constexpr int kCount = Value::Semicircular + 1;
};

struct EPortalSound {
  enum Value : int { Absent = 0, Present = 1 };
  static constexpr int kCount = Value::Present + 1;
};

struct ELiningFinish {
  enum Value : int { None = 0, SideWalls = 1, FullCircumference = 2 };
  static constexpr int kCount = Value::FullCircumference + 1;
};

struct EWallKind {
  enum Value : int {
    KnifeEdge = 0,
    UnifiedBarrier = 1,
    RightAngleWedge = 2,
    OverhangT = 3,
    OverhangL = 4,
    OverhangY = 5,
    OverhangHalfY = 6,
    TopImproved = 7,
    Shoulder = 8
  };
  static constexpr int kCount = Value::Shoulder + 1;
};

struct ESlopeSide {
  enum Value : int { Left = 0, Right = 1 };
  static constexpr int kCount = Value::Right + 1;
};

struct EPredictionMode {
  enum Value : int { Single = 0, Multiple = 1, HorizontalGrid = 2, VerticalGrid = 3 };
  static constexpr int kCount = Value::VerticalGrid + 1;
};
