/*
 * Declares one extractor class for each kind of frame, all built on
 * TCustomWorkerBasicValueExtractor. Each adds the properties that select its frames and overrides
 * the same hooks: SupportsInputElementType for the accepted input, StoreValue for writing one
 * value and GetRawValue for handing it out as a QVariant with its bit count. The CANopen class
 * builds on the CAN class and shares its identifier.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value extractors of buses whose elements are whole frames: each frame is tested on its
// own (identifier, start code, address and direction) and its data bytes hand the value. Only
// the I2C command filter carries a state from frame to frame.

#include "buselements/extractors/frame_value_extractor_types.h"
#include "buselements/extractors/match_data_expression.h"
#include "processing/extractors/basic_value_extractor.h"

// Also the base of the CANopen extractor, which inherits the accepted element types along with the
// identifier property.
class TWorkerCANValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerCANValueExtractor() = default;
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  uint32_t GetID() const { return FID; }
  void SetID(uint32_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  // The form for many frames, overridden only by the two CAN classes. It must select the same
  // frames as StoreValue, so a changed condition belongs in both.
  int32_t StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount, uint8_t* ADest, int32_t AValueSize,
                      int32_t* AStoredFrames) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

  // Wide enough for 11 bit standard and 29 bit extended identifiers. It is protected so that the
  // CANopen class can reach it.
  uint32_t FID = 0;
};

class TWorkerCANOpenValueExtractor : public TWorkerCANValueExtractor {
 public:
  TWorkerCANOpenValueExtractor();
  const TPublishedClass* PublishedClass() const override;
  TBitsToExtracts GetBitsToExtracts() const override;

  TCANOpenFilter GetFilter() const { return FFilter; }
  void SetFilter(TCANOpenFilter AValue);
  bool GetDefaultID() const { return FDefaultID; }
  void SetDefaultID(bool AValue);
  uint32_t GetNodeID() const { return FNodeID; }
  void SetNodeID(uint32_t AValue);
  uint32_t GetObjectIndex() const { return FObjectIndex; }
  void SetObjectIndex(uint32_t AValue);
  uint32_t GetObjectSubIndex() const { return FObjectSubIndex; }
  void SetObjectSubIndex(uint32_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  // Needed beside StoreValue: without it the inherited CAN version would handle blocks of frames
  // and know nothing of the CANopen filter.
  int32_t StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount, uint8_t* ADest, int32_t AValueSize,
                      int32_t* AStoredFrames) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  void UpdateDefaultID();
  // The other eight filters are PDOs, whose frames carry no object index or subindex.
  bool IsSDO() const { return FFilter == cofSDODownload || FFilter == cofSDOUpload; }

  TCANOpenFilter FFilter = cofPDO1tx;
  bool FDefaultID = true;
  // CANopen nodes are numbered from 1 to 127, so this starts at the lowest valid one.
  uint32_t FNodeID = 1;
  uint32_t FObjectIndex = 0;
  uint32_t FObjectSubIndex = 0;
};

// With the read command filter the result for a frame depends on earlier ones, so frames must be
// given to StoreValue in bus order, and one instance cannot serve two streams in turn without
// InvalidateCache.
class TWorkerI2CValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerI2CValueExtractor();
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;
  void InvalidateCache() override;

  uint32_t GetAddress() const { return FAddress; }
  void SetAddress(uint32_t AValue);
  TI2CFilter GetFilter() const { return FFilter; }
  void SetFilter(TI2CFilter AValue);
  const QString& GetCommandExpression() const { return FCommandExpression; }
  // An expression that does not compile raises its error and leaves the previous one in force.
  void SetCommandExpression(const QString& AValue);

 protected:
  // Not a pure test: under i2cfReadCommand a write to the address changes FReadCommandArmed even
  // though it gives no value.
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  // Only evaluates the expression; arming is left to StoreValue.
  bool CommandMatches(const TI2CMessage& AMessage) const;

  uint32_t FAddress = 0;
  TI2CFilter FFilter = i2cfRead;
  QString FCommandExpression;
  // Belongs to the text in FCommandExpression; the two are replaced together.
  ComPtr<ICompiledMatchDataExpression> FCommandExpressionCompiled;
  // True while the last write seen at the address matched the command expression. Only
  // i2cfReadCommand sets and reads it; a new filter, a new expression or InvalidateCache clears
  // it.
  bool FReadCommandArmed = false;
};

class TWorkerLINValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerLINValueExtractor() = default;
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  // Here FID is the property and FFID its field, whereas FID in the CAN class is the field behind
  // GetID.
  uint32_t GetFID() const { return FFID; }
  void SetFID(uint32_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  // LIN identifiers run from 0 to 63, so the starting value is itself a usable identifier.
  uint32_t FFID = 0;
};

class TWorkerDMX512ValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerDMX512ValueExtractor() = default;
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  uint32_t GetStartCode() const { return FStartCode; }
  void SetStartCode(uint32_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  // Zero is the DMX512 start code of ordinary level data, so the default suits plain frames.
  uint32_t FStartCode = 0;
};

class TWorkerFlexRayValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerFlexRayValueExtractor() = default;
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  uint32_t GetFrameID() const { return FFrameID; }
  void SetFrameID(uint32_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  // FlexRay numbers its frames from 1, so the initial 0 names no valid frame.
  uint32_t FFrameID = 0;
};
