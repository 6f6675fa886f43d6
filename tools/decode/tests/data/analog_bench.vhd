library ieee;
use ieee.std_logic_1164.all;
entity tb is end tb;
architecture sim of tb is
  type state_t is (idle, start, bits, stop);
  signal tx : std_logic := 'U';
  signal volts : real := 1.25;
  signal count : integer := 0;
  signal flag : boolean := false;
  signal st : state_t := idle;
  signal b : bit := '0';
  signal ch : character := 'a';
  signal data : std_logic_vector(7 downto 0);
  signal bv : bit_vector(3 downto 0);
  constant bit_time : time := 104167 ns;
  type bytes is array (natural range <>) of std_logic_vector(7 downto 0);
  constant msg : bytes := (x"48", x"69", x"21");
begin
  process
  begin
    wait for 50 us;
    tx <= 'H';
    wait for 200 us;
    for k in msg'range loop
      data <= msg(k); st <= start; count <= count + 1; flag <= not flag; ch <= 'b'; bv <= "1010";
      tx <= '0'; volts <= 0.0; wait for bit_time;
      st <= bits;
      for i in 0 to 7 loop tx <= msg(k)(i); b <= to_bit(msg(k)(i)); volts <= 3.3; wait for bit_time; end loop;
      st <= stop;
      tx <= '1'; wait for bit_time;
    end loop;
    tx <= 'Z';
    wait for 200 us;
    wait;
  end process;
end sim;
