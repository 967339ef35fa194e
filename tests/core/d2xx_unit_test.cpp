#include "D2XXUnit.h"

#include <gtest/gtest.h>

#include "ftd2xx_double.h"

namespace {

namespace fake = ftd2xx_double;

class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    D2XXUnit::DeviceHandle = nullptr;
    D2XXUnit::ErrorReportEnabled = true;
    D2XXUnit::LastWriteStatus = FT_OK;
    D2XXUnit::SetMessageBox([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override { D2XXUnit::SetMessageBox(nullptr); }

  std::vector<std::string> boxes;
};

TEST_F(DeviceLinkTest, StatusTexts) {
  const std::pair<FT_STATUS, const char*> table[] = {
      {0, ""},
      {1, " - Invalid Handle..."},
      {2, " - Device Not Found...."},
      {3, " - Device Not Opened..."},
      {4, " - General IO Error..."},
      {5, " - Insufficient Resources..."},
      {6, " - Invalid Parameter ..."},
      {7, " - Invalid Baud Rate (status 7)..."},
      {18, " - Other Error (status 18)..."},
      {19, " - Unknown Status 19..."},
      {4000000000u, " - Unknown Status 4000000000..."},
  };
  for (const auto& [status, text] : table) EXPECT_EQ(D2XXUnit::StatusText(status), text) << status;
}

TEST_F(DeviceLinkTest, EachOperationCallsItsDriverCallAndShowsItsCaption) {
  struct Case {
    const char* call;
    std::function<void()> operation;
    const char* caption;
  };
  D2XXUnit::BaudRate = 921600;
  const Case cases[] = {
      {"FT_OpenEx", [] { D2XXUnit::Open_USB_Device_By_Device_Description("USB <-> Serial"); },
       "Open_USB_Device_By_Device_Description"},
      {"FT_Close", [] { D2XXUnit::Close_Device(); }, "FT_Close"},
      {"FT_ResetDevice", [] { D2XXUnit::Reset_Device(); }, "FT_ResetDevice"},
      {"FT_SetBaudRate", [] { D2XXUnit::Set_Device_Baud_Rate(); }, "FT_SetBaudRate"},
      {"FT_SetTimeouts", [] { D2XXUnit::Set_Device_Timeouts(1000, 500); }, "FT_SetTimeouts"},
      {"FT_Write", [] { D2XXUnit::Write_Out_Buffer(10); }, "FT_Write"},
  };
  for (const Case& c : cases) {
    fake::Reset();
    boxes.clear();
    fake::status[c.call] = FT_INVALID_HANDLE;
    c.operation();
    ASSERT_EQ(fake::CallNames(), std::vector<std::string>{c.call});
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.caption) + " - Invalid Handle..."});
  }
}

TEST_F(DeviceLinkTest, ArgumentsReachTheDriver) {
  D2XXUnit::Open_USB_Device_By_Device_Description("USB <-> Serial");
  const FT_HANDLE handle = D2XXUnit::DeviceHandle;
  ASSERT_NE(handle, nullptr);
  D2XXUnit::BaudRate = 921600;
  D2XXUnit::Set_Device_Baud_Rate();
  D2XXUnit::Set_Device_Timeouts(1000, 500);
  D2XXUnit::Close_Device();
  D2XXUnit::Reset_Device();  // after a close the handle is passed on as it stands

  ASSERT_EQ(fake::calls.size(), 5u);
  EXPECT_EQ(fake::calls[0].text, "USB <-> Serial");
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{2});
  EXPECT_EQ(fake::calls[1].args, std::vector<uint64_t>{921600});
  EXPECT_EQ(fake::calls[2].args, (std::vector<uint64_t>{1000, 500}));
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(fake::calls[i].handle, handle);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLinkTest, DescriptionIsCutTo49Characters) {
  const std::string sixty(60, 'x');
  D2XXUnit::Open_USB_Device_By_Device_Description(sixty);
  EXPECT_EQ(fake::calls.at(0).text, std::string(49, 'x'));
  D2XXUnit::Store_Device_Description("");
  EXPECT_EQ(D2XXUnit::DescriptionBuffer[0], 0);
}

TEST_F(DeviceLinkTest, NoBoxWhileReportingIsOffOrForStatusZero) {
  D2XXUnit::ErrorReportEnabled = false;
  fake::status["FT_ResetDevice"] = FT_IO_ERROR;
  fake::writes[0] = {FT_IO_ERROR, 3};
  EXPECT_EQ(D2XXUnit::Reset_Device(), FT_IO_ERROR);
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(10), 3u);
  EXPECT_EQ(D2XXUnit::LastWriteStatus, FT_IO_ERROR);
  D2XXUnit::ErrorReportEnabled = true;
  D2XXUnit::Report_Device_Error("FT_Write", FT_OK);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLinkTest, WriteSendsTheLeadingBytesOfOutBuffer) {
  for (int i = 0; i < 5; ++i) D2XXUnit::OutBuffer[i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(5), 5u);
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(0), 0u);
  EXPECT_EQ(fake::write_sizes, (std::vector<uint32_t>{5, 0}));
  EXPECT_EQ(fake::written, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(D2XXUnit::LastWriteStatus, FT_OK);
}

}  // namespace
