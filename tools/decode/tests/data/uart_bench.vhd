library ieee;
use ieee.std_logic_1164.all;
entity tb is end tb;
architecture sim of tb is
  signal tx : std_logic;
  signal data : std_logic_vector(7 downto 0);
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
      data <= msg(k);
      tx <= '0'; wait for bit_time;
      for i in 0 to 7 loop tx <= msg(k)(i); wait for bit_time; end loop;
      tx <= '1'; wait for bit_time;
    end loop;
    tx <= 'Z';
    wait for 200 us;
    wait;
  end process;
end sim;
