#include "D2XXUnit.h"

#include <gtest/gtest.h>

#include "core_state.h"
#include "ftd2xx_double.h"

namespace {

namespace fake = ftd2xx_double;

class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCoreState(&boxes); }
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
  for (const auto& [status, text] : table) EXPECT_EQ(D2XXUnit::DriverStatusText(status), text) << status;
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
      {"FT_OpenEx", [] { D2XXUnit::Open_USB_Device_By_Serial_Number("A5XK3RJT"); }, "Open_USB_Device_By_Serial_Number"},
      {"FT_Close", [] { D2XXUnit::Close_Device(); }, "FT_Close"},
      {"FT_ResetDevice", [] { D2XXUnit::Reset_Device(); }, "FT_ResetDevice"},
      {"FT_SetBaudRate", [] { D2XXUnit::Set_Device_Baud_Rate(); }, "FT_SetBaudRate"},
      {"FT_SetTimeouts", [] { D2XXUnit::Set_Device_Timeouts(1000, 500); }, "FT_SetTimeouts"},
      {"FT_Write", [] { D2XXUnit::Write_Out_Buffer(std::vector<uint8_t>(10).data(), 10); }, "FT_Write"},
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
  EXPECT_EQ(D2XXUnit::DeviceHandle, nullptr);  // a closed device's handle is spent
  D2XXUnit::Reset_Device();

  ASSERT_EQ(fake::calls.size(), 5u);
  EXPECT_EQ(fake::calls[0].text, "USB <-> Serial");
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{2});
  EXPECT_EQ(fake::calls[1].args, std::vector<uint64_t>{921600});
  EXPECT_EQ(fake::calls[2].args, (std::vector<uint64_t>{1000, 500}));
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(fake::calls[i].handle, handle);
  EXPECT_EQ(fake::calls[4].handle, nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLinkTest, OpenBySerialNumberGivesTheDriverItsFlag) {
  EXPECT_EQ(D2XXUnit::Open_USB_Device_By_Serial_Number("A5XK3RJT"), FT_OK);
  ASSERT_EQ(fake::calls.size(), 1u);
  EXPECT_EQ(fake::calls[0].text, "A5XK3RJT");
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{FT_OPEN_BY_SERIAL_NUMBER});
  EXPECT_EQ(fake::calls[0].handle, D2XXUnit::DeviceHandle);
  EXPECT_NE(D2XXUnit::DeviceHandle, nullptr);
}

TEST_F(DeviceLinkTest, DescriptionAndSerialNumberAreCutTo49Characters) {
  const std::string sixty(60, 'x');
  D2XXUnit::Open_USB_Device_By_Device_Description(sixty);
  D2XXUnit::Open_USB_Device_By_Serial_Number(std::string(60, 'y'));
  EXPECT_EQ(fake::calls.at(0).text, std::string(49, 'x'));
  EXPECT_EQ(fake::calls.at(1).text, std::string(49, 'y'));
  D2XXUnit::Store_Device_Description("");
  D2XXUnit::Store_Device_Serial_Number("");
  EXPECT_EQ(D2XXUnit::DescriptionBuffer[0], 0);
  EXPECT_EQ(D2XXUnit::SerialNumberBuffer[0], 0);
}

TEST_F(DeviceLinkTest, NoBoxWhileReportingIsOffOrForStatusZero) {
  D2XXUnit::ErrorReportEnabled = false;
  fake::status["FT_ResetDevice"] = FT_IO_ERROR;
  fake::writes[0] = {FT_IO_ERROR, 3};
  EXPECT_EQ(D2XXUnit::Reset_Device(), FT_IO_ERROR);
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(std::vector<uint8_t>(10).data(), 10), 3u);
  EXPECT_EQ(D2XXUnit::LastWriteStatus, FT_IO_ERROR);
  D2XXUnit::ErrorReportEnabled = true;
  D2XXUnit::Report_Device_Error("FT_Write", FT_OK);
  {
    const D2XXUnit::ErrorReportSuspended quiet;
    D2XXUnit::Reset_Device();
    {
      const D2XXUnit::ErrorReportSuspended nested;
    }
    EXPECT_FALSE(D2XXUnit::ErrorReportEnabled);
  }
  EXPECT_TRUE(D2XXUnit::ErrorReportEnabled);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLinkTest, TheBoxCarriesTheDriversStatus) {
  std::vector<FT_STATUS> statuses;
  D2XXUnit::SetMessageBox([&](const std::string&, FT_STATUS status) { statuses.push_back(status); });
  fake::status["FT_OpenEx"] = FT_DEVICE_NOT_OPENED;
  D2XXUnit::Open_USB_Device_By_Device_Description("USB <-> Serial");
  EXPECT_EQ(statuses, std::vector<FT_STATUS>{FT_DEVICE_NOT_OPENED});
}

TEST_F(DeviceLinkTest, WriteSendsTheLeadingBytesOfTheBuffer) {
  const uint8_t out_buffer[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(out_buffer, 5), 5u);
  EXPECT_EQ(D2XXUnit::Write_Out_Buffer(out_buffer, 0), 0u);
  EXPECT_EQ(fake::write_sizes, (std::vector<uint32_t>{5, 0}));
  EXPECT_EQ(fake::written, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(D2XXUnit::LastWriteStatus, FT_OK);
}

}  // namespace
